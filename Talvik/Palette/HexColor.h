#pragma once

#include <cstdint>
#include <optional>

class QColor;

namespace Talvik {

struct RGBColor;
struct HSLColor;

// Operations on a packed colour: 0xAARRGGBB in a signed 64-bit value whose upper 32 bits are zero.
struct HexColor {
    static constexpr std::int64_t fromARGB(std::int64_t alpha, std::int64_t red, std::int64_t green, std::int64_t blue)
    {
        return (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    static constexpr std::int64_t fromRGB(std::int64_t red, std::int64_t green, std::int64_t blue)
    {
        return fromARGB(255, red, green, blue);
    }

    static constexpr std::int64_t white = 0xffffffffLL; // fromRGB(255, 255, 255)
    static constexpr std::int64_t black = 0xff000000LL; // fromRGB(0, 0, 0)

    static constexpr std::int64_t alpha(std::int64_t color) { return color >> 24; }
    static constexpr std::int64_t red(std::int64_t color) { return (color >> 16) & 0xff; }
    static constexpr std::int64_t green(std::int64_t color) { return (color >> 8) & 0xff; }
    static constexpr std::int64_t blue(std::int64_t color) { return color & 0xff; }

    static QColor toUIColor(std::int64_t color);
    static RGBColor toRGB(std::int64_t color);
    static HSLColor toHSL(std::int64_t color);

    // WCAG 2.0 relative luminance of red, green and blue; alpha plays no part.
    static double calculateLuminance(std::int64_t color);
    // Foreground over background; channels truncate toward zero.
    static std::int64_t compositeColors(std::int64_t foreground, std::int64_t background);
    // WCAG 2.0 contrast ratio, 1 to 21. The background must be opaque.
    static double calculateContrast(std::int64_t foreground, std::int64_t background);
    static std::int64_t setAlphaComponent(std::int64_t color, std::int64_t alpha);
    // An alpha for the foreground that keeps the ratio over the background, at most 10 above the lowest one that
    // does; absent when even the opaque foreground falls short. The background must be opaque.
    static std::optional<std::int64_t> calculateMinimumAlpha(std::int64_t foreground, std::int64_t background,
                                                             double minContrastRatio);
};

} // namespace Talvik
