#pragma once

#include <QFont>
#include <QString>

// Fonts in points as the phone measures them, the platform's text styles, and the person's font scale (the
// dynamic-type setting), which scales every text style.
namespace UIFont {

enum class TextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2
};
enum class Weight { regular, medium, semibold, bold, heavy, black };

QFont systemFont(double pointSize, Weight weight = Weight::regular);
// The text style's size times the font scale.
QFont preferredFont(TextStyle style);
double pointSize(TextStyle style);

double fontScale();
void setFontScale(double scale);
// A length that grows with the person's text size as the texts do (a symbol beside a text, a text's own pixels),
// never smaller than at the usual size.
int scaledLength(int length);
// The desktop's default font size as a font scale: the desktop's counterpart of the phone's text-size setting, read
// once at start. A 10-point desktop font, the usual default, is 1.0.
double desktopFontScale();
// The platform's name of the current scale category, for analytics ("UICTContentSizeCategoryL" is 1.0).
QString contentSizeCategory();

} // namespace UIFont
