#pragma once

#include <QColor>
#include <QString>

// Named colours: the program registers its palette under names at start-up, screens look them up by name. An
// unknown name is a programming error and gives black.
namespace UIColor {

void registerNamed(const QString &name, const QColor &color);
QColor named(const QString &name);
bool hasNamed(const QString &name);
// "#RRGGBB" or "#RRGGBBAA".
QColor fromHex(const QString &hex);
QColor fromRGB(int red, int green, int blue, double alpha = 1.0);

} // namespace UIColor
