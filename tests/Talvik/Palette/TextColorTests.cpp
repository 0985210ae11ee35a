/*
 * Checks the contrast arithmetic and the text colours chosen with it. TextColor::from takes a
 * background and gives a title and a body colour, white or black, each with its own alpha; the
 * table of backgrounds pins that result as a whole. The Contrast tests pin the HexColor functions
 * for ratios, compositing and the lowest sufficient alpha.
 */
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/PaletteSwatch.h"
#include "Talvik/Palette/TextColor.h"

#include <gtest/gtest.h>

using namespace Talvik;

namespace {

struct TextCase {
    std::int64_t background;
    bool white;
    int titleAlpha;
    // Higher than titleAlpha in every row, as body text needs more contrast: over grey 118 a white
    // title gets by with 175 while the body takes the full 255.
    int bodyAlpha;
};

class TextColours : public ::testing::TestWithParam<TextCase> { };

TEST_P(TextColours, ChoosesColourAndLowestAlpha)
{
    const auto &c = GetParam();
    const TextColor text = TextColor::from(c.background);
    // One level serves both checks, because title and body get the same colour on every background
    // in the table.
    const int level = c.white ? 255 : 0;
    EXPECT_EQ(text.title.rgba(), qRgba(level, level, level, c.titleAlpha));
    EXPECT_EQ(text.body.rgba(), qRgba(level, level, level, c.bodyAlpha));
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, TextColours,
                         ::testing::Values(TextCase{HexColor::white, false, 111, 143},
                                           TextCase{HexColor::black, true, 95, 119},
                                           // Opaque white reaches only about 4.00 over pure red.
                                           TextCase{HexColor::fromRGB(255, 0, 0), false, 143, 207},
                                           // Opaque white reaches about 4.54 over this grey.
                                           TextCase{HexColor::fromRGB(118, 118, 118), true, 175, 255},
                                           TextCase{HexColor::fromRGB(0, 128, 0), true, 167, 239}));

TEST(Contrast, RatiosAndCompositing)
{
    const std::int64_t red = HexColor::fromRGB(255, 0, 0);
    const std::int64_t teal = HexColor::fromRGB(0, 128, 128);
    EXPECT_NEAR(HexColor::calculateContrast(HexColor::black, HexColor::white), 21.0, 1e-9);
    // Pure red has a relative luminance of 0.2126, so the ratio is 1.05 / 0.2626, just under 4.
    EXPECT_NEAR(HexColor::calculateContrast(HexColor::white, red), 4.0, 0.01);
    EXPECT_DOUBLE_EQ(HexColor::calculateContrast(teal, teal), 1.0);
    EXPECT_DOUBLE_EQ(HexColor::calculateContrast(red, teal), HexColor::calculateContrast(teal, red));
    // A clear foreground shows only the background.
    EXPECT_DOUBLE_EQ(HexColor::calculateContrast(HexColor::setAlphaComponent(HexColor::white, 0), teal), 1.0);

    // Channels truncate toward zero: 200 x 128/255 is 100.39 and 100 x (1 - 128/255) is 49.8.
    const std::int64_t composite =
        HexColor::compositeColors(HexColor::fromARGB(128, 200, 0, 0), HexColor::fromRGB(0, 0, 100));
    EXPECT_EQ(HexColor::red(composite), 100);
    // Blue tells truncating from rounding, since 49.8 would round to 50.
    EXPECT_EQ(HexColor::blue(composite), 49);
}

TEST(Contrast, MinimumAlpha)
{
    // White on white stays at ratio 1 whatever the alpha, so even 1.01 is out of reach and the
    // result is empty.
    EXPECT_FALSE(HexColor::calculateMinimumAlpha(HexColor::white, HexColor::white, 1.01).has_value());
    EXPECT_EQ(HexColor::calculateMinimumAlpha(HexColor::black, HexColor::white, PaletteSwatch::minContrastTitleText),
              111);
    // The search stops within 10 of the exact threshold, always on the side that reaches the ratio.
    for (const std::int64_t background : {HexColor::fromRGB(30, 60, 90), HexColor::fromRGB(250, 240, 10)}) {
        for (const std::int64_t foreground : {HexColor::white, HexColor::black}) {
            const auto alpha = HexColor::calculateMinimumAlpha(foreground, background, 3.0);
            // Empty when even the opaque foreground misses 3.0, as black does over the dark blue
            // and white over the yellow.
            if (!alpha)
                continue;
            // Counts up from clear to the first alpha that reaches the ratio. The loop ends
            // because the search above has already found one that does.
            std::int64_t exact = 0;
            while (HexColor::calculateContrast(HexColor::setAlphaComponent(foreground, exact), background) < 3.0)
                ++exact;
            EXPECT_GE(*alpha, exact);
            EXPECT_LE(*alpha, exact + 10);
        }
    }
}

TEST(Contrast, TextColorNeedsBothColours)
{
    EXPECT_FALSE(TextColor::fromColors(QColor(Qt::white), std::nullopt).has_value());
    EXPECT_TRUE(TextColor::fromColors(QColor(Qt::white), QColor(Qt::black)).has_value());
}

} // namespace
