/*
 * Converts packed colours to other colour types and computes contrast. calculateMinimumAlpha()
 * probes calculateContrast() with different alphas, which first flattens a translucent foreground
 * through compositeColors() and then compares two luminances.
 */
#include "Talvik/Palette/HexColor.h"

#include "Talvik/Palette/HSLColor.h"
#include "Talvik/Palette/RGBColor.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Talvik {

QColor HexColor::toUIColor(std::int64_t color)
{
    return QColor::fromRgbF(float(red(color) / 255.0), float(green(color) / 255.0), float(blue(color) / 255.0),
                            float(alpha(color) / 255.0));
}

RGBColor HexColor::toRGB(std::int64_t color)
{
    return RGBColor(red(color), green(color), blue(color), alpha(color));
}

HSLColor HexColor::toHSL(std::int64_t color)
{
    return toRGB(color).hsl();
}

namespace {

double linear(std::int64_t channel)
{
    // Undoes the sRGB transfer curve, linear near black and a power above, because luminance
    // weights apply to linear light.
    const double x = channel / 255.0;
    return x < 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

} // namespace

double HexColor::calculateLuminance(std::int64_t color)
{
    return 0.2126 * linear(red(color)) + 0.7152 * linear(green(color)) + 0.0722 * linear(blue(color));
}

std::int64_t HexColor::compositeColors(std::int64_t foreground, std::int64_t background)
{
    const double fa = alpha(foreground) / 255.0;
    const double ba = alpha(background) / 255.0;
    const auto mix = [&](std::int64_t f, std::int64_t b) {
        // The background shows through by what the foreground leaves uncovered: 100 at alpha 128
        // over 0 is 50.2, kept as 50.
        return std::int64_t(std::trunc(f * fa + b * ba * (1 - fa)));
    };
    const auto a = std::int64_t(std::trunc((fa + ba * (1 - fa)) * 255));
    return fromARGB(a, mix(red(foreground), red(background)), mix(green(foreground), green(background)),
                    mix(blue(foreground), blue(background)));
}

double HexColor::calculateContrast(std::int64_t foreground, std::int64_t background)
{
    Q_ASSERT_X(alpha(background) == 255, "HexColor::calculateContrast", "background can not be translucent");
    if (alpha(foreground) < 255)
        foreground = compositeColors(foreground, background);
    // The 0.05 keeps the divisor above 0 for black; white on black gives 1.05 / 0.05 = 21.
    const double l1 = calculateLuminance(foreground) + 0.05;
    const double l2 = calculateLuminance(background) + 0.05;
    return std::max(l1, l2) / std::min(l1, l2);
}

std::int64_t HexColor::setAlphaComponent(std::int64_t color, std::int64_t alpha)
{
    Q_ASSERT_X(alpha >= 0 && alpha <= 255, "HexColor::setAlphaComponent", "alpha must be between 0 and 255.");
    // Clears the old alpha first, as the OR could not remove its bits.
    return (color & 0x00ffffff) | (alpha << 24);
}

std::optional<std::int64_t> HexColor::calculateMinimumAlpha(std::int64_t foreground, std::int64_t background,
                                                            double minContrastRatio)
{
    Q_ASSERT_X(alpha(background) == 255, "HexColor::calculateMinimumAlpha", "background can not be translucent");
    // Proves that 255 meets the ratio, which the search below takes as its starting upper bound.
    if (calculateContrast(setAlphaComponent(foreground, 255), background) < minContrastRatio)
        return std::nullopt;

    std::int64_t low = 0;
    std::int64_t high = 255;
    int steps = 0;
    // Bisection in which high has always passed the test. The gap shrinks from 255 to at most 8 in
    // five halvings, so the width ends the loop before the step limit does.
    while (steps <= 10 && high - low > 10) {
        const std::int64_t t = (low + high) / 2;
        if (calculateContrast(setAlphaComponent(foreground, t), background) < minContrastRatio)
            low = t;
        else
            high = t;
        ++steps;
    }
    // Returns high and not low, since only high is known to reach the ratio.
    return high;
}

} // namespace Talvik
