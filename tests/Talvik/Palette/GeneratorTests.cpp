#include "Talvik/Palette/DefaultPaletteGenerator.h"
#include "Talvik/Palette/HexColor.h"
#include "tests/Talvik/Palette/Swatches.h"

#include <gtest/gtest.h>

#include <array>

using namespace Talvik;

namespace {

std::shared_ptr<PaletteSwatch> swatch(int r, int g, int b, std::int64_t population)
{
    return PaletteSwatch::make(std::optional<RGBColor>(RGBColor(r, g, b, 255)), population);
}

std::array<std::string, 6> targets(const PaletteGenerator &generator)
{
    return {describe(generator.vibrantSwatch()),     describe(generator.lightVibrantSwatch()),
            describe(generator.darkVibrantSwatch()), describe(generator.mutedSwatch()),
            describe(generator.lightMutedSwatch()),  describe(generator.darkMutedSwatch())};
}

struct SelectionCase {
    const char *name;
    PaletteSwatches swatches;
    // vibrant, light vibrant, dark vibrant, muted, light muted, dark muted
    std::array<std::string, 6> expected;
};

class Selection : public ::testing::TestWithParam<SelectionCase> { };

TEST_P(Selection, ChoosesTheSixTargets)
{
    DefaultPaletteGenerator generator;
    generator.generate(GetParam().swatches);
    EXPECT_EQ(targets(generator), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Selection,
    ::testing::Values(
        SelectionCase{"Empty", {}, {"-", "-", "-", "-", "-", "-"}},
        // The dark vibrant swatch is derived at lightness 0.26.
        SelectionCase{"PureRed", {swatch(255, 0, 0, 100)}, {"255,0,0 x100", "-", "133,0,0 x0", "-", "-", "-"}},
        SelectionCase{"DarkRed", {swatch(133, 0, 0, 7)}, {"255,0,0 x0", "-", "133,0,0 x7", "-", "-", "-"}},
        SelectionCase{"DarkMagenta", {swatch(130, 0, 130, 7)}, {"255,0,255 x0", "-", "130,0,130 x7", "-", "-", "-"}},
        // Scores about 0.909 against 0.865; the loser is then the best light vibrant swatch.
        SelectionCase{"TakenSwatchesMoveOn",
                      {swatch(255, 51, 51, 10), swatch(255, 77, 77, 40)},
                      {"255,77,77 x40", "255,51,51 x10", "133,0,0 x0", "-", "-", "-"}},
        SelectionCase{"Greys",
                      {swatch(128, 128, 128, 5), swatch(200, 200, 200, 5), swatch(40, 40, 40, 5)},
                      {"-", "-", "-", "128,128,128 x5", "200,200,200 x5", "40,40,40 x5"}},
        // Its saturation computed to a hair above 1 and kept it out of every window; it is a dark vibrant red.
        SelectionCase{"FullySaturatedDarkRed", {swatch(51, 0, 0, 3)}, {"255,0,0 x0", "-", "51,0,0 x3", "-", "-", "-"}},
        // Same saturation, lightness and population, so the same score: the first in the list wins.
        SelectionCase{"EqualScoresKeepTheFirst",
                      {swatch(60, 60, 150, 4), swatch(60, 150, 60, 4)},
                      {"60,60,150 x4", "-", "60,150,60 x4", "-", "-", "-"}},
        // A second swatch object equal to a chosen one counts as chosen, also for the light window it lies in.
        SelectionCase{"EqualSwatchesAreOneChoice",
                      {swatch(255, 77, 77, 9), swatch(255, 77, 77, 9)},
                      {"255,77,77 x9", "-", "133,0,0 x0", "-", "-", "-"}},
        // With every population 0 the scores are not numbers and the first qualifying swatch stays.
        SelectionCase{"NoPopulation",
                      {swatch(200, 60, 60, 0), swatch(255, 0, 0, 0)},
                      {"200,60,60 x0", "-", "103,29,29 x0", "-", "-", "-"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Scoring, WeightsSaturationLightnessAndPopulation)
{
    EXPECT_DOUBLE_EQ(DefaultPaletteGenerator::createComparisonValue(1, 1, 0.5, 0.5, 10, 10), 1.0);
    EXPECT_NEAR(DefaultPaletteGenerator::createComparisonValue(1, 1, 0.6509803921568628, 0.5, 40, 40), 0.909, 0.0005);
    EXPECT_NEAR(DefaultPaletteGenerator::createComparisonValue(1, 1, 0.6, 0.5, 10, 40), 0.865, 0.0005);
    EXPECT_DOUBLE_EQ(DefaultPaletteGenerator::weightedMean({{1, 3}, {0.5, 6}, {0, 1}}), 0.6);
    EXPECT_DOUBLE_EQ(DefaultPaletteGenerator::invertDiff(0.2, 0.5), 0.7);
}

TEST(Swatch, Construction)
{
    EXPECT_FALSE(PaletteSwatch::make(std::optional<RGBColor>(), std::int64_t(3)));
    EXPECT_FALSE(PaletteSwatch::make(std::optional<RGBColor>(RGBColor(1, 2, 3, 255)), std::nullopt));
    EXPECT_FALSE(PaletteSwatch::make(std::optional<HSLColor>(), std::int64_t(3)));

    const auto translucent = PaletteSwatch::make(std::optional<RGBColor>(RGBColor(255, 0, 0, 128)), std::int64_t(2));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->hex, 0xffff0000LL);
    EXPECT_EQ(translucent->color.rgba(), qRgba(255, 0, 0, 128));

    // Equal by colour and population; a different alpha is a different colour.
    EXPECT_TRUE(*swatch(1, 2, 3, 4) == *swatch(1, 2, 3, 4));
    EXPECT_FALSE(*swatch(1, 2, 3, 4) == *swatch(1, 2, 3, 5));
    EXPECT_FALSE(*translucent == *swatch(255, 0, 0, 2));
}

TEST(Swatch, DebugDescriptionReadsTextColoursOnly)
{
    const auto white = swatch(255, 255, 255, 12);
    const QString before = white->debugDescription();
    EXPECT_TRUE(before.startsWith(QStringLiteral("PaletteSwatch: {\n    color: #ffffffff,\n    hsl: nil,\n")));
    EXPECT_TRUE(before.contains(QStringLiteral("population = 12,\n")));
    // Black text over white: title alpha 111 (0x6f), body alpha 143 (0x8f).
    EXPECT_TRUE(before.endsWith(QStringLiteral("titleTextColor = #6f000000,\n    bodyTextColor = #8f000000,\n}")));
    white->hsl();
    EXPECT_TRUE(
        white->debugDescription().contains(QStringLiteral("hsl: HSLColor(hue: 0, saturation: 0, lightness: 1")));
}

} // namespace
