#include "Platform/UI/UIFont.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

double scale = 1.0;

// Phone points are drawn as desktop pixels; Qt pixel sizes keep them exact.
QFont make(double points, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

QFont::Weight qtWeight(UIFont::Weight weight)
{
    switch (weight) {
    case UIFont::Weight::medium:
        return QFont::Medium;
    case UIFont::Weight::semibold:
        return QFont::DemiBold;
    case UIFont::Weight::bold:
        return QFont::Bold;
    case UIFont::Weight::heavy:
        return QFont::ExtraBold;
    case UIFont::Weight::black:
        return QFont::Black;
    case UIFont::Weight::regular:
        break;
    }
    return QFont::Normal;
}

} // namespace

namespace UIFont {

QFont systemFont(double pointSize, Weight weight)
{
    return make(pointSize, qtWeight(weight));
}

double pointSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 34;
    case TextStyle::title1:
        return 28;
    case TextStyle::title2:
        return 22;
    case TextStyle::title3:
        return 20;
    case TextStyle::headline:
        return 17;
    case TextStyle::body:
        return 17;
    case TextStyle::callout:
        return 16;
    case TextStyle::subheadline:
        return 15;
    case TextStyle::footnote:
        return 13;
    case TextStyle::caption1:
        return 12;
    case TextStyle::caption2:
        return 11;
    }
    return 17;
}

QFont preferredFont(TextStyle style)
{
    return make(pointSize(style) * scale, style == TextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

double fontScale()
{
    return scale;
}

int scaledLength(int length)
{
    return qRound(length * std::max(1.0, scale));
}

void setFontScale(double value)
{
    scale = value > 0 ? value : 1.0;
}

double desktopFontScale()
{
    const QFont desktop = QGuiApplication::font();
    const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * 0.75;
    if (points <= 0)
        return 1.0;
    // The phone's text sizes run from about 0.8 to 3.1 times the default.
    return std::clamp(points / 10.0, 0.8, 3.1);
}

QString contentSizeCategory()
{
    struct Step {
        double upTo;
        const char *name;
    };
    static const Step steps[] = {{0.83, "UICTContentSizeCategoryXS"},  {0.89, "UICTContentSizeCategoryS"},
                                 {0.95, "UICTContentSizeCategoryM"},   {1.0, "UICTContentSizeCategoryL"},
                                 {1.12, "UICTContentSizeCategoryXL"},  {1.24, "UICTContentSizeCategoryXXL"},
                                 {1.36, "UICTContentSizeCategoryXXXL"}};
    for (const Step &step : steps)
        if (scale <= step.upTo)
            return QString::fromLatin1(step.name);
    return QStringLiteral("UICTContentSizeCategoryAccessibilityM");
}

} // namespace UIFont
