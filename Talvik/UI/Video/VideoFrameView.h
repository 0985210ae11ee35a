#pragma once

#include "Platform/VideoSession/VideoPicture.h"

#include <QImage>
#include <QWidget>

#include <memory>

// Shows the frames of a player's video, scaled to fit on black. It paints like any other widget, so it moves between
// windows freely and appears in screen grabs, which a native video surface does not. A frame that already fits (one
// side as long as the view's, the other no longer) is painted as it is, without scaling.
class VideoFrameView : public QWidget {
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    // Shows the next frame; a null one keeps the last picture, as a stopped player does.
    void showFrame(const QImage &next);
    // Shows the next picture of a video client that keeps it in planes: a picture that fits is turned into colours
    // straight into what the window paints on, without a converted copy first. It is painted there and then, not on
    // a later turn of the event loop: a call's picture is shown as soon as it comes. None keeps the last picture.
    void showPicture(std::shared_ptr<const Platform::VideoPicture> next);
    // The last frame shown, in colours; null before the first.
    QImage currentFrame() const;
    // The last picture shown through showPicture(), while it is the one shown.
    std::shared_ptr<const Platform::VideoPicture> currentPicture() const { return picture; }
    // The view's size in pixels: frames fitted into it are painted without scaling.
    QSize frameBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Writes the parts of `target` (the picture's place) that `event` repaints straight into the painter's image;
    // false, having written nothing, where the painter does not paint on an image in plain pixels.
    bool writePicture(QPainter &painter, const QPaintEvent &event, const QRect &target) const;

    // The shown picture in colours: the frame given, or the picture's, converted when first asked for.
    mutable QImage frame;
    std::shared_ptr<const Platform::VideoPicture> picture;
};
