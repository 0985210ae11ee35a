#pragma once

#include <QImage>
#include <QWidget>

class QVideoSink;

// Shows the frames of a player's video sink, scaled to fit on black. It paints like any other widget, so it moves
// between windows freely and appears in screen grabs, which a native video surface does not.
class VideoFrameView : public QWidget {
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    // The sink to hand to QMediaPlayer::setVideoSink; it belongs to this view.
    QVideoSink *videoSink() const { return sink; }
    // The last frame shown, as an image; null before the first.
    QImage currentFrame() const { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVideoSink *sink;
    QImage frame;
};
