#pragma once

#include <QColor>
#include <QString>

// Colours from their components. Named colours are not kept here: the program's own palette names them.
namespace UIColor {

// "#RRGGBB" or "#RRGGBBAA".
QColor fromHex(const QString &hex);
QColor fromRGB(int red, int green, int blue, double alpha = 1.0);

} // namespace UIColor
