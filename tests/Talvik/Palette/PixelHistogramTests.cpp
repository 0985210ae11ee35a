/*
 * Checks how an image becomes a list of packed colour values and how such a list becomes a
 * histogram. ImageExt::pixels gives one ARGB value per pixel, column by column and with
 * premultiplied channels, and ColorHistogram turns that list into ascending distinct colours with
 * a parallel list of counts. The Pixels tests pin the order and the channel values; the Histogram
 * tests pin the sorting and counting, first on a short list written by hand and then against
 * std::sort.
 */
#include "Platform/Media/Image.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/ImageExt.h"
#include "tests/Talvik/Palette/PaletteFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Talvik;
using ::testing::ElementsAre;

namespace {

TEST(Pixels, ImageWithoutBitmapHasNone)
{
    // An image without a bitmap gives an empty list, and a histogram of that list is valid with
    // zero colours.
    EXPECT_TRUE(ImageExt::pixels(Platform::Image()).empty());
    const ColorHistogram histogram(ImageExt::pixels(Platform::Image()));
    EXPECT_EQ(histogram.numberOfColors, 0);
    EXPECT_TRUE(histogram.colors.empty());
    EXPECT_TRUE(histogram.colorCounts.empty());
}

TEST(Pixels, ColumnByColumnAsPackedValues)
{
    EXPECT_THAT(ImageExt::pixels(Platform::Image(PaletteFixtures::flat(1, 1, qRgb(255, 0, 0)))),
                ElementsAre(HexColor::fromARGB(255, 255, 0, 0)));

    // Left column black, right column white: the whole first column comes first.
    const Platform::Image image(PaletteFixtures::twoColours(2, 2, 1, qRgb(0, 0, 0), qRgb(255, 255, 255)));
    EXPECT_THAT(ImageExt::pixels(image),
                ElementsAre(HexColor::black, HexColor::black, HexColor::white, HexColor::white));

    // Distinct values everywhere show the order exactly, also in an image wider than the copy's tiles.
    QImage numbered(70, 3, QImage::Format_RGB32);
    // Each pixel carries its own coordinates in red and green, so a value read back names the
    // place it came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 70; ++x)
            numbered.setPixel(x, y, qRgb(x, y, 7));
    const auto pixels = ImageExt::pixels(Platform::Image(numbered));
    ASSERT_EQ(pixels.size(), 210u);
    // In an image 3 high the index is x * 3 + y: 1 is (0, 1), 3 is (1, 0) and 209 = 69 * 3 + 2 is
    // the last pixel.
    EXPECT_EQ(pixels[1], HexColor::fromARGB(255, 0, 1, 7));
    EXPECT_EQ(pixels[3], HexColor::fromARGB(255, 1, 0, 7));
    EXPECT_EQ(pixels[209], HexColor::fromARGB(255, 69, 2, 7));
}

TEST(Pixels, ChannelsArePremultiplied)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 100, 0, 128));
    image.setPixel(2, 0, qRgba(90, 90, 90, 0));
    const auto pixels = ImageExt::pixels(Platform::Image(image));
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0], HexColor::fromARGB(255, 255, 0, 0));
    EXPECT_EQ(HexColor::alpha(pixels[1]), 128);
    // Each channel is scaled by alpha / 255: red 255 x 128/255 is 128, and green 100 x 128/255 is
    // 50.2, kept as 50.
    EXPECT_EQ(HexColor::red(pixels[1]), 128);
    EXPECT_EQ(HexColor::green(pixels[1]), 50);
    // Fully transparent is 0.
    EXPECT_EQ(pixels[2], 0);
}

TEST(Histogram, CountsDistinctColoursInAscendingOrder)
{
    const std::int64_t red = HexColor::fromRGB(255, 0, 0);
    const std::int64_t halfRed = HexColor::fromARGB(128, 255, 0, 0);
    const ColorHistogram histogram({red, halfRed, 0, red, HexColor::white, red, 0});
    EXPECT_EQ(histogram.numberOfColors, 4);
    // Alpha is the most significant byte: clear first, and the same red at two alphas is two colours.
    EXPECT_THAT(histogram.colors, ElementsAre(0, halfRed, red, HexColor::white));
    EXPECT_THAT(histogram.colorCounts, ElementsAre(2, 1, 3, 1));

    const ColorHistogram flat(ImageExt::pixels(Platform::Image(PaletteFixtures::flat(7, 5, qRgb(1, 2, 3)))));
    EXPECT_THAT(flat.colors, ElementsAre(HexColor::fromRGB(1, 2, 3)));
    EXPECT_THAT(flat.colorCounts, ElementsAre(35));
}

TEST(Histogram, MatchesAComparisonSortOnLargeInputs)
{
    PaletteFixtures::SeededRandom random(7);
    // Packed pixels of several alphas, and a list with values beyond 32 bits that must sort as plain numbers.
    std::vector<std::int64_t> pixels;
    for (int i = 0; i < 20000; ++i)
        pixels.push_back(
            HexColor::fromARGB(random.below(3) * 127 + 1, random.below(40), random.below(256), random.below(8)));
    // Copied before the two additions, so pixels itself stays within 32 bits. Sorting by the low
    // 32 bits alone would put 1 << 40 first, as 0, instead of last.
    std::vector<std::int64_t> wide = pixels;
    wide.push_back(std::int64_t(1) << 40);
    wide.push_back(-5);

    for (const auto &input : {pixels, wide}) {
        std::vector<std::int64_t> sorted = input;
        std::sort(sorted.begin(), sorted.end());
        const ColorHistogram histogram(input);
        // Writing each colour out as often as it was counted undoes the histogram, so one
        // comparison checks values, counts and order.
        std::vector<std::int64_t> expanded;
        for (int i = 0; i < histogram.numberOfColors; ++i)
            expanded.insert(expanded.end(), std::size_t(histogram.colorCounts[std::size_t(i)]),
                            histogram.colors[std::size_t(i)]);
        EXPECT_EQ(expanded, sorted);
        // A colour split over two neighbouring entries would expand to the same list, so
        // distinctness needs its own check.
        EXPECT_TRUE(std::adjacent_find(histogram.colors.begin(), histogram.colors.end()) == histogram.colors.end());
    }
}

} // namespace
