#pragma once

#include <QImage>
#include <QWidget>

// Shows the frames of a player's video, scaled to fit on black. It paints like any other widget, so it moves between
// windows freely and appears in screen grabs, which a native video surface does not.
class VideoFrameView : public QWidget {
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    // Shows the next frame; a null one keeps the last picture, as a stopped player does.
    void showFrame(const QImage &next);
    // The last frame shown; null before the first.
    QImage currentFrame() const { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame;
};
