#include "Talvik/UI/Video/VideoFrameView.h"

#include <QPaintEvent>
#include <QPainter>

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
    update();
}

QSize VideoFrameView::frameBox() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void VideoFrameView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QSize box = frameBox();
    const bool fits = frame.width() <= box.width() && frame.height() <= box.height()
                      && (frame.width() == box.width() || frame.height() == box.height());
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1.0) {
        painter.fillRect(rect(), Qt::black);
        QRectF target(QPointF(0, 0),
                      fits ? QSizeF(frame.size()) / ratio : QSizeF(frame.size().scaled(size(), Qt::KeepAspectRatio)));
        target.moveCenter(QRectF(rect()).center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !fits);
        painter.drawImage(target, frame);
        return;
    }
    QRect target(QPoint(0, 0), fits ? frame.size() : frame.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    // Only the bars beside the picture are filled: the picture covers the rest.
    for (const QRect &bar : QRegion(rect()).subtracted(QRegion(target)))
        painter.fillRect(bar, Qt::black);
    if (fits) {
        // Copied a rectangle at a time: where a sibling on top (the own picture) cuts a hole in what is painted, the
        // painter would blend the picture in spans instead, spread over its helper threads, and wake them all with
        // every frame for what is a copy. A clip of one rectangle lets it copy rows.
        for (const QRect &part : event->region() & target) {
            painter.setClipRect(part, Qt::ReplaceClip);
            painter.drawImage(target.topLeft(), frame);
        }
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}
