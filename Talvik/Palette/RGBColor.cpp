/*
 * Converts between Qt colours and 0-255 integer channels, and derives the packed, HSL and hash
 * forms from those channels. Qt and HSL take fractions of 1, so channels are divided by 255 on the
 * way out and multiplied on the way in.
 */
#include "Talvik/Palette/RGBColor.h"

#include "Talvik/Palette/HSLColor.h"
#include "Talvik/Palette/HexColor.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Talvik {

std::optional<RGBColor> RGBColor::fromColor(const std::optional<QColor> &color)
{
    if (!color)
        return std::nullopt;
    // An invalid colour has no RGB form: its outputs stay 0.
    float r = 0, g = 0, b = 0, a = 0;
    if (color->isValid())
        color->getRgbF(&r, &g, &b, &a);
    // Rounds to nearest, since truncating could lower a channel by one when the float falls just
    // short.
    return RGBColor(std::llround(double(r) * 255), std::llround(double(g) * 255), std::llround(double(b) * 255),
                    std::llround(double(a) * 255));
}

QColor RGBColor::color() const
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha / 255.0));
}

std::int64_t RGBColor::hex() const
{
    return HexColor::fromRGB(red, green, blue);
}

HSLColor RGBColor::hsl() const
{
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double max = std::max(r, std::max(g, b));
    const double min = std::min(r, std::min(g, b));
    const double d = max - min;
    const double lightness = (max + min) / 2;

    // Greys keep both at 0, because d is 0 there and would be a divisor.
    double sector = 0;
    double saturation = 0;
    if (max != min) {
        if (max == r)
            sector = std::fmod((g - b) / d, 6.0);
        else if (max == g)
            sector = (b - r) / d + 2;
        else
            sector = (r - g) / d + 4;
        // Rounding can push fully saturated colours a hair above 1, which would put them outside every swatch
        // window; saturation is a fraction.
        saturation = std::min(1.0, d / (1 - std::abs(2 * lightness - 1)));
    }
    // fmod keeps the sign, so reds with more blue than green come out negative: 255, 0, 128 gives
    // about -30.1, which becomes 329.9.
    double hue = std::fmod(sector * 60, 360.0);
    if (hue < 0)
        hue += 360;
    return HSLColor(hue, saturation, lightness, alpha / 255.0);
}

std::int64_t RGBColor::hashValue() const
{
    // Different colours can collide: packed 0x7fffffff and 0 both give 0.
    return ((alpha << 24) | (red << 16) | (green << 8) | blue) % 2147483647;
}

} // namespace Talvik
