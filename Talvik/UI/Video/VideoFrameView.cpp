#include "Talvik/UI/Video/VideoFrameView.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

VideoFrameView::VideoFrameView(QWidget *parent)
    : QWidget(parent)
    , sink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &next) {
        // An invalid frame ends playback: keep the last picture, as a stopped player does.
        if (!next.isValid())
            return;
        frame = next.toImage();
        update();
    });
}

void VideoFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame.isNull())
        return;
    QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}
