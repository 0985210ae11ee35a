#pragma once

#include "Core/Model/User.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class ActivityIndicatedImageView;
class OpenTokDelegate;
class QWidget;
class UILabel;
class VideoFrameView;
namespace Platform {
class VideoPublisher;
class VideoSubscriber;
} // namespace Platform

// The two videos of the call screen: the other side's 4:3 picture large, their photo and name while they send no
// video, and the own camera small, which the person drags anywhere inside the window. While watched, the pictures
// follow the streams: the client calls back with each new one, and only a new picture is painted.
class VideochatVideoViews : public QObject {
    Q_OBJECT
public:
    // The views are made inside `root`, beneath whatever is added to it later.
    VideochatVideoViews(QWidget *root, std::shared_ptr<OpenTokDelegate> delegate);

    QWidget *greyView = nullptr;
    QWidget *subscriberView = nullptr;
    VideoFrameView *remoteVideoView = nullptr;
    QWidget *noVideoView = nullptr;
    ActivityIndicatedImageView *profileImageView = nullptr;
    UILabel *contactNameLabel = nullptr;
    QWidget *publisherView = nullptr;
    VideoFrameView *ownVideoView = nullptr;

    // 90 by 130 points, or 130 by 90 in a wide window.
    static QSize publisherViewSize(bool landscape);
    // The other side's 4:3 picture: as wide as the window, or as high in a wide window.
    static QSize remoteVideoSize(const QSize &window);

    // The other side's photo and first name, shown while their video is off.
    void showContact(const UserPtr &user);
    // The other side's video on or off. Their photo and name show while it is off and, once it is on, until its
    // first picture has come: the call goes from them to the picture at once, with no black between.
    void showRemoteVideo(bool on);
    // Lays the videos out in the window's `bounds`; until the person drags it, the own video sits at the right
    // edge, its top `ownTop` down.
    void layout(const QRect &bounds, int ownTop);
    // The pictures follow the streams while watched.
    void setWatching(bool watching);
    // Hands each view its stream's newest picture, when it has not got it yet.
    void refreshFrames();

    // Asked for after the own video was dragged, to lay the screen out again.
    std::function<void()> moved;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchFrames();
    // Whether it showed a new picture.
    template <class Stream>
    bool showNewest(Stream &stream, VideoFrameView &view);

    std::shared_ptr<OpenTokDelegate> delegate;
    QWidget *root;
    // Where the person left the own video, as its centre; none until it is dragged.
    std::optional<QPointF> publisherCenter;
    std::optional<QPointF> dragFrom;
    bool watching = false;
    bool remoteVideoOn = false;
    // The other side's video is on, and no picture of it has been shown since.
    bool awaitingRemotePicture = false;
    std::weak_ptr<Platform::VideoSubscriber> watchedSubscriber;
    std::weak_ptr<Platform::VideoPublisher> watchedPublisher;
};
