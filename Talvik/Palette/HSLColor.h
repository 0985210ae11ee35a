#pragma once

class QColor;

namespace Talvik {

struct RGBColor;

// A colour as hue in degrees ([0, 360) when converted) and saturation, lightness and alpha as fractions.
struct HSLColor {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
    double alpha = 0;

    HSLColor() = default;
    HSLColor(double hue, double saturation, double lightness, double alpha)
        : hue(hue)
        , saturation(saturation)
        , lightness(lightness)
        , alpha(alpha)
    {
    }

    RGBColor rgb() const;
    QColor color() const;
    HSLColor colorWith(double lightness) const;

    // Colours the quantizer leaves out: near white, near black, or near the red I-line of skin tones. Every bound
    // is inclusive.
    static constexpr double whiteMinLightness = 0.95;
    static constexpr double blackMaxLightness = 0.05;
    bool isWhite() const { return lightness >= whiteMinLightness; }
    bool isBlack() const { return lightness <= blackMaxLightness; }
    bool isNearRedILine() const { return hue >= 10 && hue <= 37 && saturation <= 0.82; }
    bool shouldIgnore() const { return isWhite() || isBlack() || isNearRedILine(); }
};

} // namespace Talvik
