/*
 * Paints text filled with a vertical two-colour gradient. A hidden label holds the text, font,
 * alignment and wrapping and answers the size questions, while the paint step reads those settings
 * back from it and draws the glyphs itself into an off-screen image. The setters store a value and
 * ask for a repaint, so each paint rebuilds the picture from the state in force.
 */
#include "Talvik/UI/Gradient/UIGradientLabel.h"

#include "Platform/UI/UILabel.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

UIGradientLabel::UIGradientLabel(QWidget *parent)
    : QWidget(parent)
{
    content = new QWidget(this);
    content->setGeometry(rect());
    // The label is the mask: it lays out the text but never paints on screen itself.
    textLabel = new UILabel(QString(), content);
    textLabel->setFont(UIFont::largeTitleBold());
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setNumberOfLines(0);
    textLabel->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void UIGradientLabel::setGradientTop(const QColor &color)
{
    top = color;
    update();
}

void UIGradientLabel::setGradientBottom(const QColor &color)
{
    bottom = color;
    update();
}

void UIGradientLabel::setText(const std::optional<QString> &text)
{
    labelText = text;
    textLabel->setText(text.value_or(QString()));
    // New text changes the size hints, so the layout has to ask for them again; a repaint alone
    // would draw it in the old geometry.
    updateGeometry();
    update();
}

QSize UIGradientLabel::sizeHint() const
{
    return textLabel->sizeHint();
}

QSize UIGradientLabel::minimumSizeHint() const
{
    // The zero width lets a layout squeeze the text until it wraps, while the height of one line
    // is kept.
    return QSize(0, textLabel->fontMetrics().height());
}

int UIGradientLabel::heightForWidth(int width) const
{
    // A label that gives no positive height for this width falls back to the height of its size
    // hint.
    return textLabel->heightForWidth(width) > 0 ? textLabel->heightForWidth(width) : sizeHint().height();
}

void UIGradientLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    content->setGeometry(rect());
    textLabel->setGeometry(content->rect());
}

void UIGradientLabel::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // The mask is made in device pixels: a 100 x 20 widget at ratio 2 gets 200 x 40. Setting the
    // same ratio on the image lets the painter go on in widget coordinates.
    QImage mask(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    {
        // The glyphs in any opaque colour, then the gradient kept only where they are.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(textLabel->font());
        painter.setPen(Qt::black);
        const int flags = int(textLabel->alignment()) | (textLabel->wordWrap() ? Qt::TextWordWrap : 0);
        painter.drawText(rect(), flags, textLabel->text());
        // SourceIn scales what is painted next by the alpha already there, so a half-covered glyph
        // edge gets half the gradient and the empty area stays transparent. The text must
        // therefore be drawn before this switch.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
        gradient.setColorAt(0, gradientTop());
        gradient.setColorAt(1, gradientBottom());
        painter.fillRect(rect(), gradient);
    }
    QPainter(this).drawImage(QPoint(0, 0), mask);
}
