#pragma once

#include <cstdint>
#include <optional>

class QColor;

namespace Talvik {

struct HSLColor;

// A colour as four integer channels, 0 to 255 in every value the palette builds (construction does not clamp).
struct RGBColor {
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    std::int64_t alpha = 0;

    RGBColor() = default;
    RGBColor(std::int64_t red, std::int64_t green, std::int64_t blue, std::int64_t alpha)
        : red(red)
        , green(green)
        , blue(blue)
        , alpha(alpha)
    {
    }

    // Each component times 255 to the nearest integer; an invalid colour gives (0, 0, 0, 0).
    static std::optional<RGBColor> fromColor(const std::optional<QColor> &color);

    QColor color() const;
    // Always opaque, whatever this colour's alpha.
    std::int64_t hex() const;
    HSLColor hsl() const;

    // The packed value with alpha, reduced modulo 2^31 - 1.
    std::int64_t hashValue() const;

    // All four channels must match. The reduced hash alone would let a translucent colour equal a different one.
    friend bool operator==(const RGBColor &a, const RGBColor &b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
};

} // namespace Talvik
