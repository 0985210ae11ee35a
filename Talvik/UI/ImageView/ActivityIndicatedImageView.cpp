/*
 * An image view with a spinner that loads a remote picture, a local photo or the frame of a local
 * video. Each load writes a request string into `shown`, and later steps compare theirs with it,
 * so a result overtaken by a newer load is dropped; `arrived` names the remote request whose
 * picture was delivered. Local files are read on the image queue, while the view itself is touched
 * only on the main queue, through callbacks guarded by its lifetime.
 */
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"

#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Talvik/Rendition/UIImageExt.h"
#include "Talvik/UI/Image/UIImageNamed.h"

namespace {

// The 1 or 0 keeps a missing key apart from an empty one, which would otherwise give the same
// string. All three values go in through one arg() call, so a percent sign inside a key is not
// taken for a placeholder.
QString remoteRequest(const std::optional<QString> &key, const std::optional<QString> &size)
{
    return QStringLiteral("remote\n%1\n%2\n%3")
        .arg(key ? QStringLiteral("1") : QStringLiteral("0"), key.value_or(QString()), size.value_or(QString()));
}

// The running number makes each local load a request of its own: loading the same asset twice
// gives two strings, and only the later one is current.
QString localRequest(const QString &kind, const QString &identifier, quint64 number)
{
    return QStringLiteral("%1\n%2\n%3").arg(kind, identifier).arg(number);
}

} // namespace

ActivityIndicatedImageView::ActivityIndicatedImageView(QWidget *parent)
    : UIImageView(UIImage(), parent)
{
    spinner = new UIActivityIndicatorView(UIActivityIndicatorView::Style::medium, this);
    centreSpinner();
}

float ActivityIndicatedImageView::cornerRadius() const
{
    // A view without a layer reads as radius 0.
    const UILayer *layer = UILayer::find(this);
    return layer ? float(layer->cornerRadius()) : 0.0f;
}

void ActivityIndicatedImageView::setCornerRadius(float radius)
{
    UILayer::of(this)->setCornerRadius(radius);
}

void ActivityIndicatedImageView::loadImage(const std::optional<QString> &mediaKey,
                                           const std::optional<QString> &sizeSpec, bool showLoading, bool animated,
                                           std::function<void(const UIImage &)> onCompletion)
{
    const QString request = remoteRequest(mediaKey, sizeSpec);
    // The picture it shows already (a row reloaded, or given back its cell): it stays as it is, without a spinner, a
    // blank or a fade.
    if (request == shown && request == arrived) {
        if (onCompletion)
            MainQueue::async(
                Platform::guarded(this, [this, onCompletion = std::move(onCompletion)] { onCompletion(image()); }));
        return;
    }
    if (showLoading)
        startLoading();
    key = mediaKey;
    shown = request;
    // Cleared until the new picture is there, so a repeated call meanwhile is not mistaken for one
    // already served.
    arrived.clear();
    // Without a photo key nothing is fetched. The default photo counts as arrived at once, and the
    // completion runs inside this call, whereas set() only queues the change of picture.
    if (!mediaKey || *mediaKey == noPhotoKey) {
        const UIImage photo = UIImageExt::defaultProfilePhoto();
        arrived = request;
        set(photo, false, 1.0);
        if (onCompletion)
            onCompletion(photo);
        stopLoading();
        return;
    }
    auto apply = Platform::guarded(this, [this, request, animated, onCompletion = std::move(onCompletion)](
                                             const std::shared_ptr<CacheableImage> &fetched) {
        if (!isCurrent(request)) {
            stopLoading();
            return;
        }
        // A failed fetch gives a null image, which blanks the view and also goes to the
        // completion. `arrived` then stays empty. A picture that came from the cache is shown
        // without a fade even when animation was asked for.
        const UIImage image = fetched ? UIImage(QImage(*fetched)) : UIImage();
        // A failed fetch is tried again when the picture is asked for again.
        if (fetched)
            arrived = request;
        set(image, animated && !(fetched && fetched->cached), 1.0);
        stopLoading();
        if (onCompletion)
            onCompletion(image);
    });
    // The fetch waits for its turn on the main queue. When a reused view is given several pictures
    // in a row, the overtaken requests end at the check below without fetching anything.
    MainQueue::async(Platform::guarded(this, [this, request, mediaKey, sizeSpec, animated, apply]() mutable {
        if (!isCurrent(request)) {
            stopLoading();
            return;
        }
        // Before a fade the old picture is removed, so it does not stand there while the new one
        // is on its way.
        if (animated)
            setImage(UIImage());
        UIImageExt::from(mediaKey, sizeSpec, apply);
    }));
}

void ActivityIndicatedImageView::loadLocalImage(const Platform::MediaAsset &asset,
                                                std::function<void(const UIImage &)> completion)
{
    // The newest request of the view from the moment it is made, not from when its turn comes.
    const QString request = localRequest(QStringLiteral("photo"), asset.localIdentifier, ++localLoads);
    shown = request;
    MainQueue::async(Platform::guarded(this, [this, asset, request, completion = std::move(completion)]() mutable {
        if (!isCurrent(request))
            return;
        startLoading();
        // The picture is decoded at twice the screen's pixel size: a 50 x 40 view at scale 2 has
        // factor 4 and asks for 200 x 160. The size is read when the turn comes, not when the load
        // was requested.
        const double factor = UIScreen::main().scale() * 2;
        const QSize target(int(width() * factor), int(height() * factor));
        // Made here, on the main thread; the worker only hands the picture back to it.
        auto apply = Platform::guarded(
            this, [this, request, completion = std::move(completion)](const std::optional<QImage> &picture) {
                if (!isCurrent(request)) {
                    stopLoading();
                    return;
                }
                // A photo that cannot be read clears the view, and the completion gets a null
                // image. An overtaken request returns above without calling its completion.
                const UIImage image = picture ? UIImage(*picture) : UIImage();
                setImage(image);
                if (completion)
                    completion(image);
                stopLoading();
            });
        // The worker gets copies of the asset and the target size, so it never has to ask the
        // view, which may be gone by then.
        ImageQueue::async([asset, target, apply]() mutable {
            const auto picture = Platform::loadImage(asset.url, target);
            MainQueue::async([apply, picture]() mutable { apply(picture); });
        });
    }));
}

// Shows a frame of the video as a still. The completion gets the video's own URL once the frame is
// on the view, or nothing when there is no frame; an overtaken request does not call it.
void ActivityIndicatedImageView::loadLocaleVideo(const Platform::MediaAsset &asset,
                                                 std::function<void(const std::optional<QUrl> &)> completion)
{
    const QString request = localRequest(QStringLiteral("video"), asset.localIdentifier, ++localLoads);
    shown = request;
    MainQueue::async(Platform::guarded(this, [this, asset, request, completion = std::move(completion)]() mutable {
        if (!isCurrent(request))
            return;
        startLoading();
        auto apply = Platform::guarded(this, [this, request, asset, completion = std::move(completion)](
                                                 const std::shared_ptr<CacheableImage> &thumbnail) {
            stopLoading();
            if (!isCurrent(request))
                return;
            if (!thumbnail) {
                // No frame: the spinner stops and the screen learns it through the completion.
                if (completion)
                    completion(std::nullopt);
                return;
            }
            setImage(UIImage(QImage(*thumbnail)));
            if (completion)
                completion(asset.url);
        });
        // The view itself does not go to the worker: the frame is read with the shared default steps.
        ImageQueue::async([asset, apply]() mutable {
            const auto thumbnail = PHAssetLoadable().getThumbnail(asset.url, asset.localIdentifier);
            MainQueue::async([apply, thumbnail]() mutable { apply(thumbnail); });
        });
    }));
}

void ActivityIndicatedImageView::set(const UIImage &expectedImage, const UIImage &fallbackImage, bool animated,
                                     double alpha)
{
    // The fallback is chosen now, before the change is queued. When both images are null the view
    // goes blank.
    const UIImage image = expectedImage.isNull() ? fallbackImage : expectedImage;
    MainQueue::async(Platform::guarded(this, [this, image, animated, alpha] {
        // The view is made transparent before the picture changes, so the new one does not flash
        // at full strength before the fade. Without animation the same path runs with duration 0
        // and still ends at the wanted alpha.
        UIViewExt::setAlpha(this, 0);
        setImage(image);
        UIViewAnimation::animate(animated ? 0.2 : 0.0,
                                 [this, alpha](UIAnimator &animator) { animator.setAlpha(this, alpha); });
    }));
}

void ActivityIndicatedImageView::set(const UIImage &image, bool animated, double alpha)
{
    set(image, UIImage(), animated, alpha);
}

void ActivityIndicatedImageView::setActivityIndicator(UIActivityIndicatorView::Style style)
{
    // Whether it is spinning has to be read before the old indicator is deleted, so that a load
    // under way keeps its spinner in the new style.
    const bool animating = spinner->isAnimating();
    delete spinner;
    spinner = new UIActivityIndicatorView(style, this);
    // Qt keeps a child hidden when it is added to a parent already on screen, so it must be shown
    // explicitly.
    spinner->show();
    if (animating)
        spinner->startAnimating();
    // The new indicator starts at the default position and may differ in size, so it is placed
    // afresh.
    centreSpinner();
}

void ActivityIndicatedImageView::startLoading()
{
    // The spinner is looked up when the queued call runs, not when it is queued, so a change of
    // style in between starts the new indicator and not the deleted one.
    MainQueue::async(Platform::guarded(this, [this] { spinner->startAnimating(); }));
}

void ActivityIndicatedImageView::stopLoading()
{
    MainQueue::async(Platform::guarded(this, [this] { spinner->stopAnimating(); }));
}

void ActivityIndicatedImageView::resizeEvent(QResizeEvent *event)
{
    UIImageView::resizeEvent(event);
    centreSpinner();
}

void ActivityIndicatedImageView::centreSpinner()
{
    // The spinner is in no layout, so it is placed by hand: 20 wide in a view 100 wide, it goes to
    // x = 40. The size must be set first, since the position is worked out from it.
    spinner->resize(spinner->sizeHint());
    spinner->move((width() - spinner->width()) / 2, (height() - spinner->height()) / 2);
    spinner->raise();
}
