#pragma once

#include <algorithm>
#include <cstdint>

namespace Talvik::IgnoredColors {

// HexColor::toHSL(color).shouldIgnore(): the conversion itself, for the colours that lie exactly on a bound.
bool onBound(std::uint32_t color);

// The quantizer's ignore test (near white, near black, near the red I-line) of a packed colour, in whole numbers.
// With M and m the largest and smallest channel, lightness is (M + m) / 510, saturation (M - m) / (M + m) or
// (M - m) / (510 - M - m), and a hue from 10 to 37 degrees needs red largest, green above blue and
// 60 (green - blue) / (M - m) in that range. Lightness never falls on its bounds; where hue or saturation does, the
// floating-point rounding of the conversion decides, so those few colours take the conversion.
inline bool isIgnored(std::uint32_t color)
{
    const int r = int(color >> 16) & 0xff;
    const int g = int(color >> 8) & 0xff;
    const int b = int(color) & 0xff;
    const int max = std::max(r, std::max(g, b));
    const int min = std::min(r, std::min(g, b));
    const int sum = max + min;
    if (sum >= 485 || sum <= 25)
        return true;
    if (r != max || g <= b)
        return false;
    const int d = max - min;
    const int rise = g - b;
    const int saturationBase = sum <= 255 ? sum : 510 - sum;
    if (6 * rise == d || 60 * rise == 37 * d || 50 * d == 41 * saturationBase)
        return onBound(color);
    return 6 * rise > d && 60 * rise < 37 * d && 50 * d < 41 * saturationBase;
}

} // namespace Talvik::IgnoredColors
