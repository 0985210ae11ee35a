/*
 * Builds the fonts behind the text styles and finds them by name. The style functions take one of
 * three routes: the platform's preferred font, a point size multiplied by the font scale, or a
 * plain point size. A name is looked up in a table of these functions, and the one found is called
 * to make the font. Widgets get their font through the same lookup, which also decides whether the
 * name is kept.
 */
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QHash>
#include <QWidget>

namespace UIFont {

namespace {

QFont scaled(double points, Weight weight)
{
    // The scale is read at each call, so a font already handed out does not follow a later change.
    // At a scale of 1.5, 16 points become 24.
    return systemFont(points * fontScale(), weight);
}

QFont fixed(double points, Weight weight)
{
    // No scale is applied: 16 points stay 16 at a scale of 1.5.
    return systemFont(points, weight);
}

} // namespace

QFont largeTitle()
{
    return scaled(34, Weight::black);
}
QFont largeTitleBold()
{
    return scaled(34, Weight::bold);
}
QFont largeTitleHeavy()
{
    return scaled(34, Weight::heavy);
}
QFont title1()
{
    return preferredFont(TextStyle::title1);
}
QFont title1Black()
{
    return fixed(28, Weight::black);
}
QFont title2()
{
    return preferredFont(TextStyle::title2);
}
QFont title2Black()
{
    return fixed(24, Weight::black);
}
QFont title3()
{
    return preferredFont(TextStyle::title3);
}
QFont title3Semibold()
{
    return scaled(20, Weight::semibold);
}
QFont tabTitle()
{
    return fixed(10, Weight::heavy);
}
QFont headline()
{
    return preferredFont(TextStyle::headline);
}
QFont body()
{
    return preferredFont(TextStyle::body);
}
QFont callout()
{
    return preferredFont(TextStyle::callout);
}
QFont calloutSemibold()
{
    return scaled(16, Weight::semibold);
}
QFont calloutBold()
{
    return fixed(16, Weight::bold);
}
QFont biggerCalloutBold()
{
    return fixed(18, Weight::bold);
}
QFont subheadline()
{
    return preferredFont(TextStyle::subheadline);
}
QFont subheadlineMedium()
{
    return scaled(15, Weight::medium);
}
QFont subheadlineSemibold()
{
    // Stays at 15 points, unlike the medium weight above; this is the one the table gives for
    // "SubheadlineSemibold".
    return fixed(15, Weight::semibold);
}
QFont subheadlineSemiboldScaled()
{
    return scaled(15, Weight::semibold);
}
QFont footnote()
{
    return preferredFont(TextStyle::footnote);
}
QFont footnoteSemibold()
{
    return fixed(12, Weight::semibold);
}
QFont footnoteSemiboldScaled()
{
    return scaled(12, Weight::semibold);
}
QFont caption1()
{
    return preferredFont(TextStyle::caption1);
}
QFont caption2()
{
    return preferredFont(TextStyle::caption2);
}
QFont barButtonItemDefault()
{
    return fixed(17, Weight::regular);
}

std::optional<QFont> from(const QString &style)
{
    using Make = QFont (*)();
    // Built once, on the first call. It holds functions and not finished fonts, because stored
    // fonts would keep the scale of that first call. A new style needs an entry here to be found
    // by name.
    static const QHash<QString, Make> table = {
        {QStringLiteral("LargeTitle"), &largeTitle},
        {QStringLiteral("LargeTitleBold"), &largeTitleBold},
        {QStringLiteral("LargeTitleHeavy"), &largeTitleHeavy},
        {QStringLiteral("Title1"), &title1},
        {QStringLiteral("Title1Black"), &title1Black},
        {QStringLiteral("Title2"), &title2},
        {QStringLiteral("Title2Black"), &title2Black},
        {QStringLiteral("Title3"), &title3},
        {QStringLiteral("Title3Semibold"), &title3Semibold},
        {QStringLiteral("TabTitle"), &tabTitle},
        {QStringLiteral("Headline"), &headline},
        {QStringLiteral("Body"), &body},
        {QStringLiteral("Callout"), &callout},
        {QStringLiteral("CalloutSemibold"), &calloutSemibold},
        {QStringLiteral("CalloutBold"), &calloutBold},
        {QStringLiteral("BiggerCalloutBold"), &biggerCalloutBold},
        {QStringLiteral("Subheadline"), &subheadline},
        {QStringLiteral("SubheadlineSemibold"), &subheadlineSemibold},
        {QStringLiteral("SubheadlineMedium"), &subheadlineMedium},
        {QStringLiteral("Footnote"), &footnote},
        {QStringLiteral("FootnoteSemibold"), &footnoteSemibold},
        {QStringLiteral("Caption1"), &caption1},
        {QStringLiteral("Caption2"), &caption2},
    };
    // The match is exact and case-sensitive, so "title1" or an empty string finds nothing.
    const auto found = table.constFind(style);
    if (found == table.constEnd())
        return std::nullopt;
    return (*found)();
}

void applyStyle(QWidget &widget, QString &styleName, const QString &style)
{
    // Looked up before anything changes, so the name and the font are set together or the font is
    // left alone.
    const auto font = from(style);
    if (!font) {
        styleName.clear();
        return;
    }
    styleName = style;
    widget.setFont(*font);
}

} // namespace UIFont
