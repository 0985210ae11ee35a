/*
 * Defines the fixed colour presets of the brands, each built on first call and shared from then
 * on. The colours are given by position, so their order must follow Branding's.
 */
#include "Core/Model/Branding.h"

namespace {
// QColor ignores the alpha byte here and makes the colour opaque: 0xF26631 is red 242, green 102,
// blue 49.
QColor hex(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}
// Takes components from 0 to 1; 0.4090 is about 104 of 255.
QColor fractions(float r, float g, float b)
{
    return QColor::fromRgbF(r, g, b);
}
} // namespace

const Branding &Branding::vesk()
{
    static const Branding preset{hex(0xF26631), hex(0xF58A61), hex(0xF26631), std::nullopt};
    return preset;
}

const Branding &Branding::corvana()
{
    static const Branding preset{hex(0xE32213), hex(0xE32213), hex(0xE32213), hex(0xE32213)};
    return preset;
}

const Branding &Branding::brel()
{
    static const Branding preset{fractions(0.4090f, 0.1158f, 0.2882f), fractions(0.8853f, 0.7175f, 0.8214f),
                                 fractions(0.4067f, 0.0684f, 0.2727f), std::nullopt};
    return preset;
}

const Branding &Branding::calvisse()
{
    static const Branding preset{hex(0xCE5A28), hex(0xCE5A28), hex(0xBB531E), std::nullopt};
    return preset;
}
