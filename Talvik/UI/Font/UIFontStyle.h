#pragma once

#include "Platform/UI/UIFont.h"

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The app's named text styles. Preferred styles are the platform's text styles, scaled styles are a fixed size times
// the font scale, fixed styles never change size. Each read gives the font for the font scale in force, so a screen
// built after the scale changed gets the new sizes.
namespace UIFont {

QFont largeTitle();
QFont largeTitleBold();
QFont largeTitleHeavy();
QFont title1();
QFont title1Black();
QFont title2();
QFont title2Black();
QFont title3();
QFont title3Semibold();
QFont tabTitle();
QFont headline();
QFont body();
QFont callout();
QFont calloutSemibold();
QFont calloutBold();
QFont biggerCalloutBold();
QFont subheadline();
QFont subheadlineMedium();
QFont subheadlineSemibold();
QFont footnote();
QFont footnoteSemibold();
QFont caption1();
QFont caption2();
// Not reachable by name.
QFont barButtonItemDefault();
// The semibold subheadline at the person's text size, for the titles and names that must grow with it; the named style
// keeps its fixed size.
QFont subheadlineSemiboldScaled();
// The semibold footnote at the person's text size, for the names above short texts (a comment's author).
QFont footnoteSemiboldScaled();

// The font of the style with exactly this name ("Title1", "CalloutSemibold"); none for any other text.
std::optional<QFont> from(const QString &style);

// Gives `widget` the font of the named style and keeps the name in `styleName`; an unknown name clears `styleName` and
// leaves the font as it was.
void applyStyle(QWidget &widget, QString &styleName, const QString &style);

} // namespace UIFont
