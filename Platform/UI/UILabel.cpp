#include "Platform/UI/UILabel.h"

#include <QEvent>
#include <QRegularExpression>

UIAttributedString &UIAttributedString::append(const QString &text, const QColor &color)
{
    runs.push_back({text, color, {}, false, false});
    return *this;
}

UIAttributedString &UIAttributedString::append(const QString &text, const QColor &color, const QFont &font,
                                               bool underline)
{
    runs.push_back({text, color, font, true, underline});
    return *this;
}

QString UIAttributedString::string() const
{
    QString all;
    for (const Run &run : runs)
        all += run.text;
    return all;
}

QString UIAttributedString::toHtml() const
{
    QString html;
    for (const Run &run : runs) {
        QString style;
        if (run.color.isValid())
            style += QStringLiteral("color:rgba(%1,%2,%3,%4);")
                         .arg(run.color.red())
                         .arg(run.color.green())
                         .arg(run.color.blue())
                         .arg(run.color.alphaF());
        if (run.hasFont) {
            style += QStringLiteral("font-family:'%1';").arg(run.font.family());
            if (run.font.pixelSize() > 0)
                style += QStringLiteral("font-size:%1px;").arg(run.font.pixelSize());
            else
                style += QStringLiteral("font-size:%1pt;").arg(run.font.pointSizeF());
            style += QStringLiteral("font-weight:%1;").arg(run.font.weight());
            if (run.font.italic())
                style += QStringLiteral("font-style:italic;");
        }
        if (run.underline)
            style += QStringLiteral("text-decoration:underline;");
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(style, run.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    return html;
}

UILabel::UILabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

void UILabel::setText(const QString &text)
{
    plainText = text;
    attributed = UIAttributedString(text);
    setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    breakLongWords();
}

void UILabel::setAttributedText(const UIAttributedString &text)
{
    attributed = text;
    plainText = text.string();
    setTextFormat(Qt::RichText);
    QLabel::setText(text.toHtml());
}

void UILabel::setTextColor(const QColor &value)
{
    color = value;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, value);
    // Inside a scroll area (a table or grid cell) a label draws with the Text role it inherits.
    palette.setColor(QPalette::Text, value);
    setPalette(palette);
}

void UILabel::setNumberOfLines(int value)
{
    lines = value;
    setWordWrap(value != 1);
    breakLongWords();
}

UILabel::Measured UILabel::measuredFor() const
{
    Measured now;
    now.text = QLabel::text();
    now.font = font();
    now.alignment = alignment();
    now.wordWrap = wordWrap();
    now.format = textFormat();
    now.margin = margin();
    now.indent = indent();
    now.frameWidth = frameWidth();
    now.contents = contentsMargins();
    return now;
}

int UILabel::heightForWidth(int width) const
{
    // Layouts ask a label for its height at the same few widths many times over while a screen is built.
    Measured now = measuredFor();
    if (!(now == measured)) {
        measured = std::move(now);
        heights.clear();
    }
    for (const auto &[known, height] : heights)
        if (known == width)
            return height;
    const int height = QLabel::heightForWidth(width);
    constexpr std::size_t kept = 8;
    if (heights.size() == kept)
        heights.erase(heights.begin());
    heights.emplace_back(width, height);
    return height;
}

void UILabel::breakLongWords()
{
    // Until the label has been given its size its width says nothing; the resize that gives it breaks the words.
    if (textFormat() != Qt::PlainText || !testAttribute(Qt::WA_Resized))
        return;
    const int width = contentsRect().width();
    QString shown = plainText;
    if (wordWrap() && width > 0) {
        const QFontMetrics metrics = fontMetrics();
        static const QRegularExpression word(QStringLiteral("\\S+"));
        qsizetype offset = 0;
        for (const QRegularExpressionMatch &match : word.globalMatch(plainText)) {
            const QString piece = match.captured();
            // Most words are too short to need measuring: even at the font's widest glyph they fit.
            if (piece.size() * metrics.maxWidth() <= width || metrics.horizontalAdvance(piece) <= width)
                continue;
            // A zero-width space lets the line break there: after the marks that part an address or a link
            // ("anna@" "example." "org"), and between the letters of a part that is still too wide.
            QStringList parts;
            qsizetype start = 0;
            for (qsizetype i = 0; i < piece.size(); ++i)
                if (i + 1 < piece.size() && QStringView(u"@./-_:?&=").contains(piece.at(i))) {
                    parts.append(piece.mid(start, i + 1 - start));
                    start = i + 1;
                }
            parts.append(piece.mid(start));
            QString broken;
            for (const QString &part : parts) {
                if (!broken.isEmpty())
                    broken += QChar(0x200B);
                if (metrics.horizontalAdvance(part) <= width) {
                    broken += part;
                    continue;
                }
                for (qsizetype i = 0; i < part.size(); ++i) {
                    broken += part.at(i);
                    if (i + 1 < part.size() && !part.at(i).isHighSurrogate())
                        broken += QChar(0x200B);
                }
            }
            shown.replace(match.capturedStart() + offset, piece.size(), broken);
            offset += broken.size() - piece.size();
        }
    }
    if (shown != QLabel::text())
        QLabel::setText(shown);
}

void UILabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    breakLongWords();
}

void UILabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        breakLongWords();
}
