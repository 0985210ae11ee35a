/*
 * Converts hue, saturation and lightness to 8-bit channels. The hue selects a 60-degree sector,
 * which decides the channels that receive the chroma c and the in-between value x; the offset m
 * then lifts all three to the wanted lightness.
 */
#include "Talvik/Palette/HSLColor.h"

#include "Talvik/Palette/RGBColor.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

// Nearest integer with halves away from zero; the palette never makes non-finite components, which count as 0.
std::int64_t nearest(double value)
{
    return std::isfinite(value) ? std::llround(value) : 0;
}

std::int64_t channel(double base, double m)
{
    return std::clamp<std::int64_t>(nearest((base + m) * 255), 0, 255);
}

} // namespace

RGBColor HSLColor::rgb() const
{
    // Chroma peaks at lightness 0.5 and is 0 at black and white. Hue 90, saturation 1, lightness
    // 0.5 gives c = 1, m = 0, x = 0.5 and sector 1, hence (128, 255, 0).
    const double c = (1 - std::abs(2 * lightness - 1)) * saturation;
    const double m = lightness - c / 2;
    const double q = std::fmod(hue / 60, 2.0);
    const double x = c * (1 - std::abs(q - 1));
    const double sectorValue = std::trunc(hue / 60);
    // Checked before the cast, since converting a non-finite or too large double to int is
    // undefined.
    const int k = (std::isfinite(sectorValue) && sectorValue >= 0 && sectorValue <= 6) ? int(sectorValue) : -1;

    double r = 0, g = 0, b = 0;
    switch (k) {
    case 0:
        r = c;
        g = x;
        b = 0;
        break;
    case 1:
        r = x;
        g = c;
        b = 0;
        break;
    case 2:
        r = 0;
        g = c;
        b = x;
        break;
    case 3:
        r = 0;
        g = x;
        b = c;
        break;
    case 4:
        r = x;
        g = 0;
        b = c;
        break;
    case 5:
    // Hue 360 lands in sector 6 with x = 0, the same red as hue 0.
    case 6:
        r = c;
        g = 0;
        b = x;
        break;
    default:
        return RGBColor(0, 0, 0, nearest(alpha * 255));
    }
    return RGBColor(channel(r, m), channel(g, m), channel(b, m), nearest(alpha * 255));
}

QColor HSLColor::color() const
{
    return rgb().color();
}

HSLColor HSLColor::colorWith(double newLightness) const
{
    return HSLColor(hue, saturation, newLightness, alpha);
}

} // namespace Talvik
