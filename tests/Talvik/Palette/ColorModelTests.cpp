/*
 * Checks conversions between 8-bit RGB channels, HSL values, packed integer colours and QColor. A
 * parameterised suite takes each RGB sample to HSL and back, and the plain tests cover rounding,
 * out-of-range input, packing, missing or invalid platform colours, and equality. The tests share
 * no state, so they can run in any order.
 */
#include "Talvik/Palette/HSLColor.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/RGBColor.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Talvik;

namespace Talvik {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of RGBColor for failed comparisons to show channel values.
void PrintTo(const RGBColor &c, std::ostream *out)
{
    *out << "RGB(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}
} // namespace Talvik

namespace {

// Hue is in degrees; saturation and lightness are fractions from 0 to 1. Alpha needs no expected
// field because the test derives it from the RGB value.
struct RgbToHslCase {
    RGBColor rgb;
    double hue, saturation, lightness;
};

class RgbToHsl : public ::testing::TestWithParam<RgbToHslCase> { };

TEST_P(RgbToHsl, ConvertsAndComesBack)
{
    const auto &c = GetParam();
    const HSLColor hsl = c.rgb.hsl();
    EXPECT_NEAR(hsl.hue, c.hue, 0.005);
    EXPECT_NEAR(hsl.saturation, c.saturation, 0.00005);
    EXPECT_NEAR(hsl.lightness, c.lightness, 0.00005);
    EXPECT_DOUBLE_EQ(hsl.alpha, c.rgb.alpha / 255.0);
    EXPECT_GE(hsl.hue, 0);
    EXPECT_LT(hsl.hue, 360);
    // The way back must be exact: the tolerances above only allow for the rounded literals in the
    // table.
    EXPECT_EQ(hsl.rgb(), c.rgb);
}

// For 200, 30, 60 the channel spread is 170 and max plus min is 230: lightness 230/510 = 0.4510,
// saturation 170/230 = 0.7391, hue 60 * (30 - 60)/170 = -10.588, wrapped to 349.4118.
INSTANTIATE_TEST_SUITE_P(
    Colours, RgbToHsl,
    ::testing::Values(RgbToHslCase{{255, 0, 255, 255}, 300, 1, 0.5},
                      RgbToHslCase{{200, 30, 60, 255}, 349.4118, 0.7391, 0.4510},
                      RgbToHslCase{{255, 0, 0, 255}, 0, 1, 0.5}, RgbToHslCase{{0, 255, 0, 255}, 120, 1, 0.5},
                      RgbToHslCase{{0, 0, 255, 255}, 240, 1, 0.5}, RgbToHslCase{{128, 128, 128, 255}, 0, 0, 0.50196},
                      RgbToHslCase{{255, 255, 255, 255}, 0, 0, 1}, RgbToHslCase{{0, 0, 0, 255}, 0, 0, 0},
                      RgbToHslCase{{10, 200, 90, 128}, 145.2632, 0.9048, 0.4118}));

TEST(ColorModels, SaturationStaysAFraction)
{
    // Division rounding gave 1.0000000000000002 here, which put the colour outside every swatch window.
    for (const RGBColor rgb : {RGBColor(51, 0, 0, 255), RGBColor(133, 0, 0, 255), RGBColor(0, 3, 200, 255)}) {
        const HSLColor hsl = rgb.hsl();
        // The tolerance below would accept a value a hair above 1, so the upper bound is checked
        // separately.
        EXPECT_LE(hsl.saturation, 1.0) << rgb.red << "," << rgb.green << "," << rgb.blue;
        EXPECT_NEAR(hsl.saturation, 1.0, 1e-12);
    }
    EXPECT_EQ(RGBColor(51, 0, 0, 255).hsl().saturation, 1.0);
}

TEST(ColorModels, HslToRgb)
{
    // The red channel is 2 * 0.26 * 255 = 132.6, which rounds to 133.
    EXPECT_EQ(HSLColor(0, 1, 0.26, 1).rgb(), RGBColor(133, 0, 0, 255));
    EXPECT_EQ(HSLColor(0, 0, 0.5, 1).rgb(), RGBColor(128, 128, 128, 255));
    EXPECT_EQ(RGBColor(133, 0, 0, 255).hsl().colorWith(0.5).rgb(), RGBColor(255, 0, 0, 255));
    // A hue of exactly 360 falls into the last sector; one beyond it has no sector and gives black.
    EXPECT_EQ(HSLColor(360, 1, 0.5, 1).rgb(), RGBColor(255, 0, 0, 255));
    EXPECT_EQ(HSLColor(420, 1, 0.5, 1).rgb(), RGBColor(0, 0, 0, 255));
    // Alpha rounds half away from zero and is not clamped.
    EXPECT_EQ(HSLColor(0, 0, 0, 0.5).rgb().alpha, 128);
    EXPECT_EQ(HSLColor(0, 0, 0, 2).rgb().alpha, 510);
}

TEST(ColorModels, PackedColours)
{
    const std::int64_t packed = HexColor::fromARGB(255, 18, 52, 86);
    // Opaque colours exceed the signed 32-bit range, hence the 64-bit type.
    EXPECT_EQ(packed, 0xff123456LL);
    EXPECT_EQ(HexColor::alpha(packed), 255);
    EXPECT_EQ(HexColor::red(packed), 18);
    EXPECT_EQ(HexColor::green(packed), 52);
    EXPECT_EQ(HexColor::blue(packed), 86);
    EXPECT_EQ(HexColor::toRGB(packed), RGBColor(18, 52, 86, 255));
    EXPECT_EQ(HexColor::white, HexColor::fromRGB(255, 255, 255));
    EXPECT_EQ(HexColor::black, HexColor::fromRGB(0, 0, 0));

    const QColor platform = HexColor::toUIColor(HexColor::fromARGB(128, 1, 2, 3));
    EXPECT_EQ(platform.rgba(), qRgba(1, 2, 3, 128));
}

TEST(ColorModels, PlatformColourRoundTrip)
{
    const RGBColor translucentRed(255, 0, 0, 128);
    // The packed form comes out opaque, while the QColor keeps alpha 128.
    EXPECT_EQ(translucentRed.hex(), 0xffff0000LL);
    EXPECT_EQ(translucentRed.color().alpha(), 128);
    EXPECT_EQ(RGBColor::fromColor(translucentRed.color()), translucentRed);

    EXPECT_FALSE(RGBColor::fromColor(std::nullopt).has_value());
    // An invalid QColor gives transparent black, unlike an absent one, which gives no colour.
    EXPECT_EQ(RGBColor::fromColor(QColor()), RGBColor(0, 0, 0, 0));
    // Colours in other models still have an RGB form.
    EXPECT_EQ(RGBColor::fromColor(QColor::fromHsv(0, 255, 255)), RGBColor(255, 0, 0, 255));
}

TEST(ColorModels, EqualityComparesEveryChannel)
{
    EXPECT_EQ(RGBColor(1, 2, 3, 255), RGBColor(1, 2, 3, 255));
    EXPECT_NE(RGBColor(1, 2, 3, 255), RGBColor(1, 2, 4, 255));
    EXPECT_NE(RGBColor(1, 2, 3, 255), RGBColor(1, 2, 3, 254));
    // These two reduce to the same hash modulo 2^31 - 1 but are different colours.
    const RGBColor clear(0, 0, 1, 0);
    const RGBColor halfBlack(0, 0, 0, 128);
    // With alpha in the top byte, 128 contributes 2^31, which leaves remainder 1, the same as blue
    // 1. Equal hashes therefore cannot stand in for equality.
    EXPECT_EQ(clear.hashValue(), halfBlack.hashValue());
    EXPECT_NE(clear, halfBlack);
}

} // namespace
