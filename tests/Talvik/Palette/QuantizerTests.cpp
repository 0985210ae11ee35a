#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/PriorityCollection.h"
#include "tests/Talvik/Palette/PaletteFixtures.h"
#include "tests/Talvik/Palette/Swatches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Talvik;
using ::testing::ElementsAre;

namespace {

std::int64_t rgb(int r, int g, int b)
{
    return HexColor::fromRGB(r, g, b);
}

struct IgnoreCase {
    HSLColor hsl;
    bool ignored;
};

class IgnoreTest : public ::testing::TestWithParam<IgnoreCase> { };

TEST_P(IgnoreTest, BoundsAreInclusive)
{
    EXPECT_EQ(GetParam().hsl.shouldIgnore(), GetParam().ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, IgnoreTest,
    ::testing::Values(IgnoreCase{{200, 0.5, 0.95, 1}, true}, IgnoreCase{{200, 0.5, 0.9499, 1}, false},
                      IgnoreCase{{200, 0.5, 0.05, 1}, true}, IgnoreCase{{200, 0.5, 0.0501, 1}, false},
                      IgnoreCase{{10, 0.82, 0.5, 1}, true}, IgnoreCase{{37, 0.82, 0.5, 1}, true},
                      IgnoreCase{{10, 0.83, 0.5, 1}, false}, IgnoreCase{{37, 0.83, 0.5, 1}, false},
                      IgnoreCase{{9.9, 0.5, 0.5, 1}, false}, IgnoreCase{{37.1, 0.5, 0.5, 1}, false},
                      IgnoreCase{{9.9, 0.5, 0.97, 1}, true}));

TEST(Quantizer, QuickIgnoreTestAgreesWithTheHslTest)
{
    // The quantizer answers most colours from their largest and smallest channel; every RGB value must get the
    // answer of the full conversion.
    int mismatches = 0;
    for (std::int64_t rgb = 0; rgb < (1 << 24); ++rgb) {
        const std::int64_t color = HexColor::fromARGB(255, 0, 0, 0) | rgb;
        if (ColorCutQuantizer::shouldIgnore(color) != HexColor::toHSL(color).shouldIgnore() && ++mismatches <= 5)
            ADD_FAILURE() << std::hex << color;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Quantizer, NothingToQuantize)
{
    EXPECT_TRUE(ColorCutQuantizer(ColorHistogram(), 16).quantizedColors().empty());
    // Only white, black and a skin tone: all left out.
    const ColorHistogram ignored({HexColor::white, HexColor::black, rgb(230, 160, 120), HexColor::white});
    EXPECT_TRUE(ColorCutQuantizer(ignored, 16).quantizedColors().empty());
}

TEST(Quantizer, FewColoursBecomeOneSwatchEach)
{
    std::vector<std::int64_t> pixels{HexColor::white, HexColor::black};
    for (int i = 0; i < 16; ++i) {
        const std::int64_t color = HexColor::fromARGB(i < 8 ? 200 : 255, 0, 40 + i * 10, 200);
        for (int n = 0; n <= i; ++n)
            pixels.push_back(color);
    }
    const ColorCutQuantizer sixteen{ColorHistogram(pixels), 16};
    const auto swatches = values(sixteen.quantizedColors());
    ASSERT_EQ(swatches.size(), 16u);
    EXPECT_EQ(swatches.front(), (SwatchValues{0, 40, 200, 200, 1}));
    EXPECT_EQ(swatches.back(), (SwatchValues{0, 190, 200, 255, 16}));
    for (std::size_t i = 1; i < swatches.size(); ++i)
        EXPECT_LT(HexColor::fromARGB(swatches[i - 1].alpha, 0, swatches[i - 1].green, 200),
                  HexColor::fromARGB(swatches[i].alpha, 0, swatches[i].green, 200));

    // One more colour takes the box path: at most 16 opaque swatches.
    pixels.push_back(rgb(0, 250, 200));
    const auto boxed = values(ColorCutQuantizer(ColorHistogram(pixels), 16).quantizedColors());
    EXPECT_LE(boxed.size(), 16u);
    for (const auto &s : boxed)
        EXPECT_EQ(s.alpha, 255);
}

TEST(Quantizer, ColoursDifferingOnlyInAlpha)
{
    // Every box spans one RGB value; the third pop returns the one-colour box cut off first, which ends the
    // splitting and is left out.
    std::vector<std::int64_t> pixels;
    for (int alpha = 1; alpha <= 17; ++alpha)
        pixels.push_back(HexColor::fromARGB(alpha, 0, 0, 200));
    EXPECT_THAT(values(ColorCutQuantizer(ColorHistogram(pixels), 16).quantizedColors()),
                ElementsAre(SwatchValues{0, 0, 200, 255, 1}, SwatchValues{0, 0, 200, 255, 15}));
}

TEST(Quantizer, BoxMeansInIgnoredRangesAreDropped)
{
    // Hues 0 and 48 pass; their mean has hue 24, on the red I-line.
    const ColorHistogram histogram({rgb(200, 100, 100), rgb(200, 180, 100)});
    EXPECT_TRUE(ColorCutQuantizer(histogram, 1).quantizedColors().empty());
    EXPECT_EQ(ColorCutQuantizer(histogram, 2).quantizedColors().size(), 2u);
}

// Boxes are tested on a quantizer that kept every colour, in ascending order.
struct SplitCase {
    const char *name;
    std::vector<std::int64_t> colors;
    Component longest;
    std::vector<std::int64_t> lower;
    std::vector<std::int64_t> upper;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitTest, CutsWhereTheRulesSay)
{
    const auto &c = GetParam();
    ColorCutQuantizer quantizer(ColorHistogram(c.colors), 16);
    ASSERT_EQ(quantizer.colors().size(), c.colors.size());
    Vbox box(quantizer, 0, int(c.colors.size()) - 1);
    EXPECT_EQ(box.longestColorDimension(), std::int64_t(c.longest));
    const auto upper = box.splitBox();
    ASSERT_TRUE(upper);
    // Which colours lie on either side is what counts; their order inside a box decides nothing.
    const auto all = quantizer.colors();
    EXPECT_THAT(std::vector<std::int64_t>(all.begin(), all.begin() + box.upperIndex() + 1),
                ::testing::UnorderedElementsAreArray(c.lower));
    EXPECT_THAT(std::vector<std::int64_t>(all.begin() + upper->lowerIndex(), all.begin() + upper->upperIndex() + 1),
                ::testing::UnorderedElementsAreArray(c.upper));
    EXPECT_EQ(upper->upperIndex(), int(c.colors.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SplitTest,
    ::testing::Values(
        SplitCase{
            "TwoColours", {rgb(0, 150, 40), rgb(90, 20, 200)}, Component::blue, {rgb(0, 150, 40)}, {rgb(90, 20, 200)}},
        // Blue needs a value strictly above the middle: nothing matches and the cut falls at the first colour.
        SplitCase{"StrictBlue",
                  {rgb(0, 150, 0), rgb(0, 150, 5), rgb(0, 150, 10)},
                  Component::blue,
                  {rgb(0, 150, 0)},
                  {rgb(0, 150, 5), rgb(0, 150, 10)}},
        SplitCase{"RedAtTheMiddle",
                  {rgb(0, 150, 0), rgb(5, 150, 0), rgb(10, 150, 0)},
                  Component::red,
                  {rgb(0, 150, 0), rgb(5, 150, 0)},
                  {rgb(10, 150, 0)}},
        SplitCase{"RedWinsTieWithGreen",
                  {rgb(100, 100, 50), rgb(110, 110, 50)},
                  Component::red,
                  {rgb(100, 100, 50)},
                  {rgb(110, 110, 50)}},
        SplitCase{"GreenWinsTieWithBlue",
                  {rgb(50, 100, 100), rgb(50, 120, 120)},
                  Component::green,
                  {rgb(50, 100, 100)},
                  {rgb(50, 120, 120)}},
        // Green mid (60 + 160) / 2 = 110: both greens of 60 and the 110 go below.
        SplitCase{"SplitsOnGreen",
                  {rgb(0, 160, 120), rgb(30, 60, 200), rgb(40, 110, 120), rgb(90, 60, 200)},
                  Component::green,
                  {rgb(30, 60, 200), rgb(90, 60, 200), rgb(40, 110, 120)},
                  {rgb(0, 160, 120)}},
        // Of the colours at or above the middle red 100, the first by red and then by packed value closes the
        // lower box: (100, 5, 230) before (100, 10, 220).
        SplitCase{"FirstColourAboveTheMiddleClosesTheLowerBox",
                  {rgb(0, 150, 200), rgb(100, 10, 220), rgb(100, 5, 230), rgb(101, 0, 200), rgb(200, 40, 200)},
                  Component::red,
                  {rgb(0, 150, 200), rgb(100, 5, 230)},
                  {rgb(100, 10, 220), rgb(101, 0, 200), rgb(200, 40, 200)}},
        // Only the last colour lies above the middle: the lower box keeps just the first colour.
        SplitCase{"OnlyTheLastAboveKeepsTheFirstAlone",
                  {rgb(10, 90, 200), rgb(0, 90, 200), rgb(4, 90, 200), rgb(30, 90, 200)},
                  Component::red,
                  {rgb(0, 90, 200)},
                  {rgb(4, 90, 200), rgb(10, 90, 200), rgb(30, 90, 200)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Vbox, AverageRoundsHalvesAwayFromZero)
{
    ColorCutQuantizer quantizer(ColorHistogram({rgb(10, 0, 200), rgb(11, 0, 200), rgb(11, 0, 200), rgb(12, 3, 201)}),
                                16);
    Vbox firstTwo(quantizer, 0, 1);
    // Weighted by population: red (10 + 11 x 2) / 3 = 10.67.
    auto swatch = firstTwo.averageColor();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(values({swatch}), (std::vector<SwatchValues>{{11, 0, 200, 255, 3}}));

    ColorCutQuantizer halves(ColorHistogram({rgb(10, 0, 200), rgb(11, 0, 201)}), 16);
    EXPECT_EQ(values({Vbox(halves, 0, 1).averageColor()}), (std::vector<SwatchValues>{{11, 0, 201, 255, 2}}));
    EXPECT_EQ(Vbox(halves, 0, 1).volume(), 2 * 1 * 2);
}

TEST(Quantizer, ManyColoursWithTiesOnEveryChannel)
{
    // 6000 random colours, a third of them twice, at two alphas: every cut has many equal channel values, so the
    // colour that closes each lower box must be the first in (channel, packed value) order. Pinned from a
    // separate literal reading of the rules that sorts each box by packed value and then stably by channel.
    PaletteFixtures::SeededRandom random(11);
    std::vector<std::int64_t> pixels;
    for (int i = 0; i < 6000; ++i) {
        const int alpha = random.below(2) ? 255 : 254;
        const int r = random.below(256);
        const int g = random.below(256);
        const int b = random.below(256);
        pixels.push_back(HexColor::fromARGB(alpha, r, g, b));
        if (i % 3 == 0)
            pixels.push_back(pixels.back());
    }
    EXPECT_THAT(values(ColorCutQuantizer(ColorHistogram(pixels), 16).quantizedColors()),
                ElementsAre(SwatchValues{158, 196, 59, 255, 498}, SwatchValues{221, 196, 58, 255, 406},
                            SwatchValues{222, 187, 197, 255, 451}, SwatchValues{158, 190, 191, 255, 469},
                            SwatchValues{55, 67, 32, 255, 387}, SwatchValues{156, 61, 187, 255, 545},
                            SwatchValues{157, 54, 70, 255, 387}, SwatchValues{65, 160, 63, 255, 539},
                            SwatchValues{225, 55, 67, 255, 417}, SwatchValues{62, 222, 66, 255, 550},
                            SwatchValues{64, 223, 188, 255, 541}, SwatchValues{64, 65, 157, 255, 484},
                            SwatchValues{224, 60, 190, 255, 481}, SwatchValues{65, 161, 195, 255, 480},
                            SwatchValues{63, 59, 97, 255, 488}, SwatchValues{62, 66, 224, 255, 482}));
}

TEST(PriorityCollection, OrdersAndIteratesWithoutChanging)
{
    PriorityCollection<int> largestFirst;
    for (const int v : {3, 1, 4, 1, 5, 9, 2, 6})
        largestFirst.push(v);
    EXPECT_EQ(std::vector<int>(largestFirst.begin(), largestFirst.end()), (std::vector<int>{9, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ(largestFirst.count(), 8u);
    EXPECT_EQ(largestFirst.peek(), 9);

    largestFirst.remove(4);
    largestFirst.removeAll(1);
    largestFirst.remove(42);
    EXPECT_EQ(std::vector<int>(largestFirst.begin(), largestFirst.end()), (std::vector<int>{9, 6, 5, 3, 2}));

    PriorityCollection<int> smallestFirst(true, {5, 3, 8, 1});
    EXPECT_EQ(smallestFirst.pop(), 1);
    EXPECT_EQ(smallestFirst.pop(), 3);
    smallestFirst.clear();
    EXPECT_TRUE(smallestFirst.isEmpty());
    EXPECT_FALSE(smallestFirst.pop().has_value());
    EXPECT_FALSE(smallestFirst.peek().has_value());
}

TEST(PriorityCollection, EqualElementsKeepTheirPlaces)
{
    using Item = std::pair<int, char>;
    const auto byKey = [](const Item &a, const Item &b) { return a.first < b.first; };
    PriorityCollection<Item> ties{PriorityCollection<Item>::Order(byKey)};
    for (const char c : {'a', 'b', 'c'})
        ties.push({1, c});
    EXPECT_EQ(ties[0].second, 'a');
    EXPECT_EQ(ties[1].second, 'b');
    EXPECT_EQ(ties[2].second, 'c');
    // Popping swaps the last element to the top, and it stays there against an equal child.
    std::string order;
    for (const auto &item : ties)
        order += item.second;
    EXPECT_EQ(order, "acb");

    // Of two equal children the left one rises.
    PriorityCollection<Item> children{PriorityCollection<Item>::Order(byKey)};
    for (const Item &item : {Item{9, 't'}, Item{5, 'L'}, Item{5, 'R'}, Item{0, 'z'}})
        children.push(item);
    order.clear();
    for (const auto &item : children)
        order += item.second;
    EXPECT_EQ(order, "tLRz");
}

} // namespace
