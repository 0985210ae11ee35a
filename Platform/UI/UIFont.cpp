#include "Platform/UI/UIFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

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

QFont sized(QFont font, double size, bool pixels)
{
    if (pixels)
        font.setPixelSize(std::max(1, qRound(size)));
    else
        font.setPointSizeF(std::max(0.5, size));
    return font;
}

// The font at its own size or smaller, down to the smallest fitting size, at which `widest` of it is at most
// `width`, as near its own size as that allows.
template <class Widest>
QFont fitting(const QFont &font, int width, const Widest &widest)
{
    if (width <= 0)
        return font;
    const int atOwnSize = widest(font);
    if (atOwnSize <= width)
        return font;
    const bool pixels = font.pixelSize() > 0;
    const double own = pixels ? font.pixelSize() : font.pointSizeF();
    const double smallest = UIFont::smallestFittingSize(font);
    const auto fits = [&](double size) { return widest(sized(font, size, pixels)) <= width; };
    // Advances grow about as the size does: start where that puts the fit, then step to it.
    double size = std::clamp(std::floor(own * width / atOwnSize), smallest, std::max(smallest, own - 1));
    while (size > smallest && !fits(size))
        size = std::max(smallest, size - 1);
    while (size + 1 < own && fits(size + 1))
        size += 1;
    return sized(font, size, pixels);
}

// `part` cut between its letters (never inside one a person reads as one, with its marks) into pieces as long as
// `width` allows; a letter wider than that is a piece of its own.
QStringList piecesThatFit(const QString &part, const QFontMetrics &metrics, int width)
{
    QStringList pieces;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, part);
    qsizetype start = 0;
    qsizetype fits = 0;
    for (qsizetype end = letters.toNextBoundary(); end != -1; end = letters.toNextBoundary()) {
        if (fits > start && metrics.horizontalAdvance(part.mid(start, end - start)) > width) {
            pieces.append(part.mid(start, fits - start));
            start = fits;
        }
        fits = end;
    }
    pieces.append(part.mid(start));
    return pieces;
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

QStringList wordParts(const QString &word, const QFontMetrics &metrics, int width)
{
    // Most words are too short to need measuring: even at the font's widest glyph they fit.
    if (word.size() * metrics.maxWidth() <= width || metrics.horizontalAdvance(word) <= width)
        return {word};
    QStringList parts;
    qsizetype start = 0;
    // A mark parts the word only where more of the address follows it: the dots that end "Caption..." stay with it.
    for (qsizetype i = 0; i + 1 < word.size(); ++i)
        if (QStringView(u"@./-_:?&=").contains(word.at(i)) && word.at(i + 1).isLetterOrNumber()) {
            parts.append(word.mid(start, i + 1 - start));
            start = i + 1;
        }
    parts.append(word.mid(start));
    return parts;
}

int widestWordPart(const QString &text, const QFontMetrics &metrics, int width)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    int widest = 0;
    for (const QRegularExpressionMatch &match : words.globalMatch(text))
        for (const QString &part : wordParts(match.captured(), metrics, width))
            widest = std::max(widest, metrics.horizontalAdvance(part));
    return widest;
}

double smallestFittingSize(const QFont &font)
{
    const bool pixels = font.pixelSize() > 0;
    const double own = pixels ? font.pixelSize() : font.pointSizeF();
    const double smallest = std::min(own / std::max(1.0, scale), own * 0.7);
    // Ten pixels, or seven and a half points.
    const double legible = pixels ? 10.0 : 7.5;
    return std::max(smallest, std::min(own, legible));
}

QFont fittingWords(const QFont &font, const QString &text, int width)
{
    return fitting(font, width,
                   [&text, width](const QFont &at) { return widestWordPart(text, QFontMetrics(at), width); });
}

QFont fittingLine(const QFont &font, const QString &text, int width)
{
    // Whole pixels up, as a button makes room for its title.
    return fitting(font, width, [&text](const QFont &at) {
        return int(std::ceil(QFontMetricsF(at).size(Qt::TextShowMnemonic, text).width()));
    });
}

QString wrappingWords(const QString &text, const QFontMetrics &metrics, int width, WordTooWide tooWide)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    QString wrapping = text;
    qsizetype offset = 0;
    for (const QRegularExpressionMatch &match : words.globalMatch(text)) {
        const QString word = match.captured();
        const QStringList parts = wordParts(word, metrics, width);
        if (parts.size() == 1 && metrics.horizontalAdvance(word) <= width)
            continue;
        QString shown;
        for (const QString &part : parts) {
            if (!shown.isEmpty())
                shown += QChar(0x200B);
            if (metrics.horizontalAdvance(part) <= width)
                shown += part;
            else if (tooWide == WordTooWide::shortened)
                shown += metrics.elidedText(part, Qt::ElideRight, width);
            else
                shown += piecesThatFit(part, metrics, width).join(QChar(0x200B));
        }
        wrapping.replace(match.capturedStart() + offset, word.size(), shown);
        offset += shown.size() - word.size();
    }
    return wrapping;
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
