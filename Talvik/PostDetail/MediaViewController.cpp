/*
 * Turns a received post into a black screen with a zoomable photo, or a still frame under a play
 * button. The views are built first, then images load in two steps, and layout follows from resize
 * events on the root and the viewport. Zoom changes come back through the scroll view's delegate
 * calls and end in new insets. Playback runs in a separate player that is held strongly here and
 * points back weakly, so it can hand control back after picture in picture. Appearing and
 * disappearing prepare and restore the navigation bar, which belongs to the navigation controller.
 */
#include "Talvik/PostDetail/MediaViewController.h"

#include "Core/Localization/Categories/Media.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Utility/Device.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/NavigationBar/NavigationBar.h"

#include <QEvent>
#include <QScrollBar>

#include <cmath>

namespace MediaViewing {

QString playbackSizeSpec(const Post &post)
{
    return post.media.type == MediaType::audio ? QStringLiteral("audio_l3.mp3")
                                               : QStringLiteral("h264_720h_aac192.mp4");
}

// Takes the size of the aspect-fitted picture and picks a formula for each axis separately. With
// an image of 200x100, both frames 400x800, zoom 2 and content 800x1600, the picture fits at
// 400x200. Its width, 800, exceeds 400, so left is (400-400)/2 = 0. Its height, 400, does not
// exceed 800, so top is (800-1600)/2 = -400. Results can thus be negative.
QMargins insetsForZoom(double zoomScale, const QSizeF &image, const QSizeF &frame, const QSizeF &scrollFrame,
                       const QSizeF &content)
{
    // Empty sizes must leave here, because the ratios below divide by the image's width and
    // height.
    if (zoomScale <= 1.0 || image.width() <= 0 || image.height() <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return {};
    const double ratioW = frame.width() / image.width();
    const double ratioH = frame.height() / image.height();
    // The smaller ratio is the one at which the whole picture fits, matching the scaleAspectFit
    // mode set in loadView.
    const double ratio = ratioW < ratioH ? ratioW : ratioH;
    const double fittedW = image.width() * ratio;
    const double fittedH = image.height() * ratio;
    const double left = fittedW * zoomScale > frame.width() ? (fittedW - frame.width()) / 2.0
                                                            : (scrollFrame.width() - content.width()) / 2.0;
    const double top = fittedH * zoomScale > frame.height() ? (fittedH - frame.height()) / 2.0
                                                            : (scrollFrame.height() - content.height()) / 2.0;
    // Rounding a NaN or an infinity to int is undefined, so such values become zero insets.
    if (!std::isfinite(left) || !std::isfinite(top))
        return {};
    return QMargins(qRound(left), qRound(top), qRound(left), qRound(top));
}

} // namespace MediaViewing

MediaViewController::MediaViewController() = default;
MediaViewController::~MediaViewController() = default;

std::optional<qint64> MediaViewController::postID() const
{
    const auto shown = post();
    return shown ? std::optional(shown->id) : std::nullopt;
}

// False for audio and video and also when there is no post, so zooming stays off in all those
// cases.
bool MediaViewController::isPhoto() const
{
    const auto shown = post();
    return shown && shown->media.type == MediaType::image;
}

void MediaViewController::loadView()
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette dark = root->palette();
    dark.setColor(QPalette::Window, Qt::black);
    root->setPalette(dark);
    scroll = new UIScrollView(root);
    scroll->setFrameShape(QFrame::NoFrame);
    // An unfilled viewport lets the root's black background show through around the picture.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMinimumZoomScale(1.0);
    // The limit lies above doubleTapZoomFactor, so a double click from 1.0 reaches the full 4.0.
    scroll->setMaximumZoomScale(8.0);
    scroll->setDelegate(this);
    imageView = new ActivityIndicatedImageView(scroll->contentView());
    imageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // Stays hidden: it only fetches the sharper rendition, whose image is then handed to
    // imageView.
    sharperLoader = new ActivityIndicatedImageView(root);
    sharperLoader->hide();
    overlay = new UIButton(root);
    overlay->setImage(UIImageExt::playArrow());
    overlay->setTitleColor(Qt::white);
    overlay->hide();
    // Attached to the image view, since zoom() expects a point in that view's coordinates. The
    // single click below listens on the whole viewport instead, so the black area around a picture
    // counts too.
    doubleTap = new UITapGestureRecognizer([this](UIGestureRecognizer &g) { zoom(g.location()); }, 2);
    doubleTap->attach(imageView);
    tap = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapMedia(); }, 1);
    tap->attach(scroll->viewport());
    connect(overlay, &UIButton::clicked, this, &MediaViewController::play);
    root->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
    setView(root);
}

void MediaViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Must come before loadMediaImageView, which reads the post without checking that there is
    // one.
    if (!post()) {
        goBackWithoutPost();
        return;
    }
    actionBarButtonItem =
        std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::action, [this] { showPostActionSheet(); });
    actionBarButtonItem->setAccessibilityLabel(LocalizedString::chooseAction());
    navigationItem().setRightBarButtonItem(actionBarButtonItem);
    loadMediaImageView();
    disableOutletsForVideoPost();
}

// Nothing to show: say so and leave, on a later turn, once the screen is in place.
void MediaViewController::goBackWithoutPost()
{
    // The closure captures a bare this and comes with a weak pointer, so the waiting turn does not
    // itself keep the screen alive.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        (new Banner(LocalizedString::Post::Error::retrieve()))->present(nullptr);
        // Pops only when this screen is on top with another beneath it; otherwise a later screen
        // could be popped in its place. Failing that, a presented screen is dismissed.
        if (auto *navigation = navigationController();
            navigation && navigation->viewControllers().size() > 1 && navigation->topViewController().get() == this)
            navigation->popViewController(true);
        else if (presentingViewController())
            dismiss(true);
    }));
}

void MediaViewController::loadMediaImageView()
{
    // A copy, because post() returns a temporary optional and a reference into it would dangle.
    const Post shown = *post();
    imageView->setActivityIndicator(UIActivityIndicatorView::Style::large);
    if (shown.media.type != MediaType::image) {
        imageView->loadImage(shown.media.key, QStringLiteral("vframe1_256s.jpg"));
        return;
    }
    // The sharper rendition loads into a view of its own once the first has come, and replaces it only when it
    // arrives: a failed fetch leaves the first on screen.
    QPointer<ActivityIndicatedImageView> sharper = sharperLoader;
    // Both callbacks may run after the views are destroyed, so they hold QPointers, which turn
    // null then, and their own copy of the key.
    QPointer<ActivityIndicatedImageView> shownView = imageView;
    imageView->loadImage(shown.media.key, QStringLiteral("720w.jpg"), true, true,
                         [sharper, shownView, key = shown.media.key](const UIImage &) {
                             if (!sharper)
                                 return;
                             sharper->loadImage(key, QStringLiteral("1080w.jpg"), false, false,
                                                [shownView](const UIImage &image) {
                                                    if (shownView && !image.isNull())
                                                        shownView->setImage(image);
                                                });
                         });
}

void MediaViewController::disableOutletsForVideoPost()
{
    if (isPhoto())
        return;
    doubleTap->setEnabled(false);
    scroll->setScrollEnabled(false);
    overlay->setTitle(LocalizedString::Post::playVideo());
    overlay->show();
    overlay->raise();
    // Comes after the title is set, because the button is centred by its size hint.
    fitImageView();
}

void MediaViewController::fitImageView()
{
    // While zoomed, the picture's frame and the content size are left alone, so a resize does not
    // undo the zoom. The play button is centred either way.
    if (scroll->zoomScale() <= 1.0) {
        imageView->setGeometry(QRect(QPoint(0, 0), scroll->viewport()->size()));
        scroll->setContentSize(scroll->viewport()->size());
    }
    overlay->adjustSize();
    const QSize size = overlay->sizeHint();
    overlay->setGeometry((view()->width() - size.width()) / 2, (view()->height() - size.height()) / 2, size.width(),
                         size.height());
}

void MediaViewController::zoom(const QPointF &point)
{
    if (!isPhoto())
        return;
    // Any zoom above the minimum, also one reached by wheel or pinch, goes back to the minimum
    // instead of growing further.
    if (scroll->zoomScale() > scroll->minimumZoomScale()) {
        scroll->setZoomScale(scroll->minimumZoomScale(), true);
        scroll->setContentOffset(QPointF(0, 0));
        emit zoomChanged(scroll->zoomScale());
        return;
    }
    const double before = scroll->zoomScale();
    scroll->setZoomScale(before * doubleTapZoomFactor, true);
    // The clicked point of the picture comes to the middle of the view, as far as the picture reaches.
    const double factor = scroll->zoomScale() / before;
    // From 1.0 to 4.0 the factor is 4, so a click at (100, 50) lands at (400, 200). In a 400x300
    // viewport the offset becomes (200, 50), which puts that point in the middle.
    const QPointF target = point * factor;
    const QSizeF visible = scroll->viewport()->size();
    scroll->setContentOffset(QPointF(target.x() - visible.width() / 2.0, target.y() - visible.height() / 2.0));
    emit zoomChanged(scroll->zoomScale());
}

void MediaViewController::adjustInsetsForZoom(UIScrollView &scrollView)
{
    // Without an image the computed insets would be zero, so a zoomed view keeps the ones it has.
    // At 1.0 the call goes on and clears them.
    if (scrollView.zoomScale() > 1.0 && imageView->image().isNull())
        return;
    scrollView.setContentInset(MediaViewing::insetsForZoom(scrollView.zoomScale(), imageView->image().size(),
                                                           imageView->size(), scrollView.viewport()->size(),
                                                           scrollView.contentSize()));
}

QWidget *MediaViewController::viewForZooming(UIScrollView &)
{
    return isPhoto() ? imageView : nullptr;
}

void MediaViewController::scrollViewDidZoom(UIScrollView &scrollView)
{
    adjustInsetsForZoom(scrollView);
    // Sent after the insets are set, so listeners find the layout up to date. zoom() emits the
    // signal too, so the same scale may be reported twice.
    emit zoomChanged(scrollView.zoomScale());
}

void MediaViewController::play()
{
    // Its video is still playing in the small window: that one comes back instead of a second beside it.
    if (player && player->isPictureInPictureActive()) {
        player->restoreFromPictureInPicture();
        return;
    }
    const auto shown = post();
    const std::optional<QUrl> link =
        shown ? shown->media.getPublicURL(MediaViewing::playbackSizeSpec(*shown)) : std::nullopt;
    // Also covers a missing post, which leaves the link empty.
    if (!link || !link->isValid()) {
        (new Banner(LocalizedString::Media::Error::playing()))->present(nullptr);
        return;
    }
    player = std::make_shared<MediaPlayerViewController>(*link);
    // The delegate is a weak pointer, so this screen and its player do not keep each other alive.
    // shared_from_this requires that the screen is already owned by a shared_ptr.
    player->delegate = std::static_pointer_cast<MediaViewController>(shared_from_this());
    player->allowsPictureInPicturePlayback = true;
    present(player, true);
    player->play();
}

void MediaViewController::playerViewControllerRestoreUserInterface(MediaPlayerViewController &restored,
                                                                   std::function<void(bool)> completion)
{
    // Takes shared ownership from the plain reference, so the player lives through the
    // presentation below.
    auto again = std::static_pointer_cast<MediaPlayerViewController>(restored.shared_from_this());
    again->play();
    // The player hears once that its screen is back, when the presentation has finished.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(completion));
    // Copies of this closure share one completion through the shared pointer. The exchange empties
    // it before the call, so a second run finds nothing to do.
    auto finish = [once] {
        if (auto done = std::exchange(*once, {}))
            done(true);
    };
    // The player is still on screen, so there is nothing to present and the completion runs at
    // once.
    if (presentedViewController() == again) {
        finish();
        return;
    }
    player = again;
    present(again, false, finish);
}

void MediaViewController::onTapMedia()
{
    // Flips even without a navigation controller; only the fade is skipped then.
    navBarTransparent = !navBarTransparent;
    auto *navigation = navigationController();
    if (!navigation)
        return;
    QWidget *bar = navigation->navigationBar();
    const double alpha = navBarTransparent ? 0.0 : 1.0;
    UIViewAnimation::animate(barFadeDuration, [bar, alpha](UIAnimator &animator) { animator.setAlpha(bar, alpha); });
}

void MediaViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        UINavigationBarExt::prepareForMediaController(navigation->navigationBar());
}

void MediaViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    fitImageView();
    if (data && data->second) {
        // Cleared before playing, so that appearing again, for instance after the player closes,
        // does not start the video anew.
        data->second = false;
        play();
    }
}

// The bar comes back whole: colours, images and the opacity a click may have taken away.
void MediaViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (auto *navigation = navigationController()) {
        UINavigationBarExt::revert(navigation->navigationBar());
        UIViewExt::setAlpha(navigation->navigationBar(), 1.0);
    }
    // Keeps the flag in step with the restored opacity, so the next click fades the bar out.
    navBarTransparent = false;
    Device::setPortraitOrientation();
}

bool MediaViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The screen and the scroll view's viewport are watched, for their sizes only: nothing else is read here, as the
    // screen's children may be going. The picture is fitted when the viewport takes its new size, which comes only
    // after the scroll view has taken in its own: fitted at the screen's resize, it would take the viewport's old size.
    if (event->type() == QEvent::Resize) {
        if (watched == view()) {
            // Resizing the scroll view leads to the viewport's own resize event, which takes the
            // other branch and fits the picture.
            scroll->setGeometry(view()->rect());
        } else {
            fitImageView();
            adjustInsetsForZoom(*scroll);
        }
    }
    // Resize events are only observed, and the base class decides whether an event goes further.
    return UIViewController::eventFilter(watched, event);
}
