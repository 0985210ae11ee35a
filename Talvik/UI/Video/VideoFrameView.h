#pragma once

#include <QImage>
#include <QWidget>

// Shows the frames of a player's video, scaled to fit on black. It paints like any other widget, so it moves between
// windows freely and appears in screen grabs, which a native video surface does not. A frame that already fits (one
// side as long as the view's, the other no longer) is painted as it is, without scaling.
class VideoFrameView : public QWidget {
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    // Shows the next frame; a null one keeps the last picture, as a stopped player does.
    void showFrame(const QImage &next);
    // The last frame shown; null before the first.
    QImage currentFrame() const { return frame; }
    // The view's size in pixels: frames fitted into it are painted without scaling.
    QSize frameBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame;
};
