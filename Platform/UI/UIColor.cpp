/*
 * Turns hex digits or number components into a QColor; text that does not parse, or is neither six
 * nor eight characters after the '#', gives an invalid colour.
 */
#include "Platform/UI/UIColor.h"

namespace UIColor {

QColor fromHex(const QString &hex)
{
    QString digits = hex.startsWith(QLatin1Char('#')) ? hex.mid(1) : hex;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return {};
    // Alpha comes last: "#11223380" gives red 0x11 and alpha 0x80.
    if (digits.size() == 8)
        return QColor((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    if (digits.size() == 6)
        return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    return {};
}

QColor fromRGB(int red, int green, int blue, double alpha)
{
    QColor color(red, green, blue);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace UIColor
