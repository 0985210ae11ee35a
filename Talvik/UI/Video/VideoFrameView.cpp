#include "Talvik/UI/Video/VideoFrameView.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

VideoFrameView::VideoFrameView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VideoFrameView::showFrame(const QImage &next)
{
    if (next.isNull())
        return;
    frame = next;
    picture.reset();
    update();
}

void VideoFrameView::showPicture(std::shared_ptr<const Platform::VideoPicture> next)
{
    if (!next || next->size().isEmpty())
        return;
    picture = std::move(next);
    frame = QImage();
    repaint();
}

QImage VideoFrameView::currentFrame() const
{
    if (frame.isNull() && picture)
        frame = picture->toImage();
    return frame;
}

QSize VideoFrameView::frameBox() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool VideoFrameView::writePicture(QPainter &painter, const QPaintEvent &event, const QRect &target) const
{
    QPaintEngine *engine = painter.paintEngine();
    if (!picture || !engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Moved, not scaled: where this widget's origin lies in the image, in whole pixels.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0
        || transform.dx() != std::round(transform.dx()) || transform.dy() != std::round(transform.dy()))
        return false;
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    // What is repainted, and what the painter may touch: siblings on top (the own picture) cut holes in both.
    QRegion parts = (event.region() & target).translated(origin) & image->rect();
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty())
        parts &= clip;
    for (const QRect &part : parts)
        picture->writeColours(part.translated(-origin - target.topLeft()),
                              image->scanLine(part.top()) + qsizetype(part.left()) * 4, image->bytesPerLine());
    return true;
}

void VideoFrameView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QSize shown = picture ? picture->size() : frame.size();
    if (shown.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QSize box = frameBox();
    const bool fits = shown.width() <= box.width() && shown.height() <= box.height()
                      && (shown.width() == box.width() || shown.height() == box.height());
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1.0) {
        painter.fillRect(rect(), Qt::black);
        QRectF target(QPointF(0, 0), fits ? QSizeF(shown) / ratio : QSizeF(shown.scaled(size(), Qt::KeepAspectRatio)));
        target.moveCenter(QRectF(rect()).center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !fits);
        painter.drawImage(target, currentFrame());
        return;
    }
    QRect target(QPoint(0, 0), fits ? shown : shown.scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    // Only the bars beside the picture are filled: the picture covers the rest.
    for (const QRect &bar : QRegion(rect()).subtracted(QRegion(target)))
        painter.fillRect(bar, Qt::black);
    if (fits) {
        if (writePicture(painter, *event, target))
            return;
        // Copied a rectangle at a time: where a sibling on top (the own picture) cuts a hole in what is painted, the
        // painter would blend the picture in spans instead, spread over its helper threads, and wake them all with
        // every frame for what is a copy. A clip of one rectangle lets it copy rows.
        const QImage colours = currentFrame();
        for (const QRect &part : event->region() & target) {
            painter.setClipRect(part, Qt::ReplaceClip);
            painter.drawImage(target.topLeft(), colours);
        }
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, currentFrame());
}
