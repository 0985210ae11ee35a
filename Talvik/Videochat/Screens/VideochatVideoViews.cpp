/*
 * Builds the stacked video views of a call, keeps them fed with pictures and lays them out. While
 * watching, the object is the frame listener of both streams: a new frame leads to
 * refreshFrames(), which first moves the listeners if the delegate's streams have changed and then
 * hands over whatever picture is new. The layout is driven from outside: a drag records the wanted
 * centre and calls `moved`, and the owner answers with layout(), which does the actual move. Views
 * made later lie above earlier ones, so the photo covers the remote picture and the own video lies
 * over both.
 */
#include "Talvik/Videochat/Screens/VideochatVideoViews.h"

#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIView.h"
#include "Talvik/UI/Extension/CGRectExt.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/OpenTokDelegate.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int videoMargin = 16;
// Every edge of the own video stays this far inside the window while it is dragged.
constexpr double dragPadding = 8;

} // namespace

VideochatVideoViews::VideochatVideoViews(QWidget *root, std::shared_ptr<OpenTokDelegate> delegate)
    : delegate(std::move(delegate))
    , root(root)
{
    greyView = new QWidget(root);
    UIViewExt::setBackgroundColor(greyView, QColor(0x2c, 0x2c, 0x2e));

    subscriberView = new QWidget(root);
    UIViewExt::setBackgroundColor(subscriberView, Qt::black);
    subscriberView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    remoteVideoView = new VideoFrameView(subscriberView);
    // The pictures cover their whole frame: nothing beneath them is painted again with each frame.
    remoteVideoView->setAttribute(Qt::WA_OpaquePaintEvent);

    noVideoView = new QWidget(root);
    UIViewExt::setBackgroundColor(noVideoView, QColor(0x1c, 0x1c, 0x1e));
    auto *noVideoColumn = new QVBoxLayout(noVideoView);
    noVideoColumn->setContentsMargins(videoMargin, videoMargin, videoMargin, videoMargin);
    noVideoColumn->addStretch();
    profileImageView = new ActivityIndicatedImageView(noVideoView);
    profileImageView->setFixedSize(120, 120);
    profileImageView->setCornerRadius(60);
    UILayer::of(profileImageView)->setMasksToBounds(true);
    noVideoColumn->addWidget(profileImageView, 0, Qt::AlignHCenter);
    auto *nameLabel = new StyledLabel(QString(), noVideoView);
    nameLabel->setTextStyle(QStringLiteral("Title2"));
    nameLabel->setTextColor(Qt::white);
    nameLabel->setAlignment(Qt::AlignHCenter);
    nameLabel->setShowsWholeText(true);
    contactNameLabel = nameLabel;
    noVideoColumn->addWidget(contactNameLabel);
    noVideoColumn->addStretch();

    publisherView = new QWidget(root);
    UIViewExt::setBackgroundColor(publisherView, QColor(0x3a, 0x3a, 0x3c));
    publisherView->setCursor(Qt::OpenHandCursor);
    auto *ownLayout = new QVBoxLayout(publisherView);
    ownLayout->setContentsMargins(0, 0, 0, 0);
    ownVideoView = new VideoFrameView(publisherView);
    // Mouse events pass through the picture to publisherView, where the event filter that does the
    // dragging is installed.
    ownVideoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ownVideoView->setAttribute(Qt::WA_OpaquePaintEvent);
    ownLayout->addWidget(ownVideoView);
    publisherView->installEventFilter(this);
}

QSize VideochatVideoViews::publisherViewSize(bool landscape)
{
    return landscape ? QSize(130, 90) : QSize(90, 130);
}

// A 400 by 700 window gives 400 by 300, a 1000 by 600 one 800 by 600. A window just wider than
// high, say 700 by 600, also gives 800 by 600: layout() centres that at x -50 and the parent view
// clips both sides.
QSize VideochatVideoViews::remoteVideoSize(const QSize &window)
{
    if (window.width() > window.height())
        return QSize(qRound(window.height() * 4.0 / 3.0), window.height());
    return QSize(window.width(), qRound(window.width() * 0.75));
}

void VideochatVideoViews::showContact(const UserPtr &user)
{
    profileImageView->loadImage(user ? user->mediaKey() : std::nullopt, QStringLiteral("192s.jpg"));
    contactNameLabel->setText(user ? user->firstName().value_or(QString()) : QString());
}

void VideochatVideoViews::showRemoteVideo(bool on)
{
    // Set just on the change from off to on, so a repeated "on" does not bring the photo back over
    // a running picture.
    if (on && !remoteVideoOn)
        awaitingRemotePicture = true;
    remoteVideoOn = on;
    // Before the visibility is set below: a picture that is already waiting clears
    // awaitingRemotePicture here, and the photo does not flash up.
    if (on)
        refreshFrames();
    noVideoView->setVisible(!on || awaitingRemotePicture);
}

void VideochatVideoViews::layout(const QRect &bounds, int ownTop)
{
    const bool landscape = bounds.width() > bounds.height();
    const QSize video = remoteVideoSize(bounds.size());
    const QRect videoFrame(QPoint((bounds.width() - video.width()) / 2, (bounds.height() - video.height()) / 2), video);
    // The grey strip fills what a tall window leaves below the picture; a wide window shows black around it.
    greyView->setVisible(!landscape);
    greyView->setGeometry(bounds);
    subscriberView->setGeometry(landscape ? bounds : videoFrame);
    // The picture's place is relative to subscriberView, which fills the window when wide and is
    // the picture's own frame when tall.
    remoteVideoView->setGeometry(landscape ? videoFrame : QRect(QPoint(), video));
    noVideoView->setGeometry(bounds);

    const QSize own = publisherViewSize(landscape);
    const QPointF fallback(bounds.width() - videoMargin - own.width() / 2.0, ownTop + own.height() / 2.0);
    QPointF centre = publisherCenter.value_or(fallback);
    // Resized before the allowed area is worked out, which is done from the view itself.
    publisherView->resize(own);
    const QRectF area = CGRectExt::fromCenterOf(publisherView, QRectF(bounds), dragPadding);
    // std::clamp() needs its upper bound not below the lower one, which a window smaller than the
    // own video would break; std::max() then pins the centre to the left or top bound. The clamped
    // value is not stored in publisherCenter, so a window made small and large again gets the
    // video back where it was left.
    centre.setX(std::clamp(centre.x(), area.left(), std::max(area.left(), area.right())));
    centre.setY(std::clamp(centre.y(), area.top(), std::max(area.top(), area.bottom())));
    publisherView->setGeometry(QRect(qRound(centre.x() - own.width() / 2.0), qRound(centre.y() - own.height() / 2.0),
                                     own.width(), own.height()));
}

bool VideochatVideoViews::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == publisherView) {
        auto *mouse = dynamic_cast<QMouseEvent *>(event);
        if (mouse && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            dragFrom = mouse->globalPosition();
            publisherView->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (mouse && event->type() == QEvent::MouseMove && dragFrom) {
            // Global positions are used because the view moves under the pointer. Each step starts
            // from the laid-out place and not from the first press, so a drag past the edge does
            // not pile up distance that would have to be dragged back.
            publisherCenter = QRectF(publisherView->geometry()).center() + (mouse->globalPosition() - *dragFrom);
            dragFrom = mouse->globalPosition();
            if (moved)
                moved();
            return true;
        }
        if (mouse && event->type() == QEvent::MouseButtonRelease && dragFrom) {
            dragFrom.reset();
            publisherView->setCursor(Qt::OpenHandCursor);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void VideochatVideoViews::setWatching(bool on)
{
    watching = on;
    // refreshFrames() also attaches the listeners. Switching off calls watchFrames() alone, which
    // sees null streams and detaches them.
    if (on)
        refreshFrames();
    else
        watchFrames();
}

// Moves the frame listeners from the streams watched so far to those to watch now.
void VideochatVideoViews::watchFrames()
{
    const auto subscriber = watching ? delegate->subscriber : nullptr;
    const auto own = watching ? delegate->publisher() : nullptr;
    const auto watch = [this](auto &watchedStream, const auto &stream) {
        // Nothing happens while the stream is the one watched already. On a change the old stream
        // loses its listener before the new one gets it, so a replaced stream no longer triggers
        // refreshes here.
        if (const auto watched = watchedStream.lock(); watched != stream) {
            if (watched)
                watched->setFrameListener({});
            if (stream)
                stream->setFrameListener(Platform::guarded(this, [this] { refreshFrames(); }));
            watchedStream = stream;
        }
    };
    watch(watchedSubscriber, subscriber);
    watch(watchedPublisher, own);
}

template <class Stream>
bool VideochatVideoViews::showNewest(Stream &stream, VideoFrameView &view)
{
    stream.setFrameBox(view.frameBox());
    // A stream's picture is preferred, and its QImage frame is the fallback. Sameness is judged by
    // identity, through the pointer or QImage::cacheKey(), without comparing pixels.
    if (const auto picture = stream.latestPicture()) {
        if (picture == view.currentPicture())
            return false;
        view.showPicture(picture);
        return true;
    }
    const QImage frame = stream.latestFrame();
    if (frame.isNull() || frame.cacheKey() == view.currentFrame().cacheKey())
        return false;
    view.showFrame(frame);
    return true;
}

void VideochatVideoViews::refreshFrames()
{
    watchFrames();
    // The pictures are made at the views' sizes, so that painting scales nothing.
    if (const auto subscriber = delegate->subscriber;
        subscriber && showNewest(*subscriber, *remoteVideoView) && awaitingRemotePicture) {
        // In the condition above, showNewest() must stay ahead of awaitingRemotePicture: the other
        // way round, no remote picture after the first would be handed over.
        awaitingRemotePicture = false;
        noVideoView->setVisible(!remoteVideoOn);
    }
    // A hidden own video is given no pictures.
    if (const auto own = delegate->publisher(); own && publisherView->isVisible())
        showNewest(*own, *ownVideoView);
}
