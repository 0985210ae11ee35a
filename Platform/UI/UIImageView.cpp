/*
 * Paints one image inside a widget. Each setter stores its value and asks for a repaint, and
 * paintEvent reads them all, setting up the rotation, then the rounded clip, then the target
 * rectangle. The preferred size comes from the image alone, so only a new image also tells the
 * layout to ask again.
 */
#include "Platform/UI/UIImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

UIImageView::UIImageView(const UIImage &image, QWidget *parent)
    : QWidget(parent)
    , shown(image)
{
}

void UIImageView::setImage(const UIImage &image)
{
    shown = image;
    updateGeometry();
    update();
}

void UIImageView::setContentMode(ContentMode value)
{
    mode = value;
    update();
}

void UIImageView::setTintColor(const QColor &color)
{
    tint = color;
    update();
}

void UIImageView::setCornerRadius(double value)
{
    radius = value;
    update();
}

void UIImageView::setRotation(double radians)
{
    angle = radians;
    update();
}

QSize UIImageView::sizeHint() const
{
    return shown.isNull() ? QSize(0, 0) : shown.size();
}

void UIImageView::paintEvent(QPaintEvent *)
{
    if (shown.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre, the painter turns, and the origin moves back. Done before
    // the clip is set, so the rounded corners turn with the picture.
    if (angle != 0) {
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(qRadiansToDegrees(angle));
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        painter.setClipPath(clip);
    }
    // An image without a size counts as large as the view, so the modes below have proportions to
    // work with.
    const QSizeF natural = shown.size().isEmpty() ? QSizeF(size()) : QSizeF(shown.size());
    QSizeF drawn = size();
    switch (mode) {
    case ContentMode::scaleToFill:
        break;
    case ContentMode::scaleAspectFit:
        drawn = natural.scaled(size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::scaleAspectFill:
        drawn = natural.scaled(size(), Qt::KeepAspectRatioByExpanding);
        break;
    case ContentMode::center:
        drawn = natural;
        break;
    }
    // Centred in every mode. A 200 by 100 image filling a 100 by 100 view stays 200 by 100 and
    // starts at x = -50; fitted, it is 100 by 50 and starts at y = 25.
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    const UIImage image = tint.isValid() ? shown.withTintColor(tint) : shown;
    image.draw(painter, target.toRect(), devicePixelRatioF());
}
