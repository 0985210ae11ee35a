#include "Platform/UI/UILabel.h"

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
    setPalette(palette);
}

void UILabel::setNumberOfLines(int value)
{
    lines = value;
    setWordWrap(value != 1);
}
