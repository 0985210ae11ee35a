#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"

#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Talvik/Rendition/UIImageExt.h"
#include "Talvik/UI/Image/UIImageNamed.h"

#include <QPointer>

namespace {

QString remoteRequest(const std::optional<QString> &key, const std::optional<QString> &size)
{
    return QStringLiteral("remote\n%1\n%2\n%3")
        .arg(key ? QStringLiteral("1") : QStringLiteral("0"), key.value_or(QString()), size.value_or(QString()));
}

QString localRequest(const QString &kind, const QString &identifier, const QSize &size)
{
    return QStringLiteral("%1\n%2\n%3x%4").arg(kind, identifier).arg(size.width()).arg(size.height());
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
    if (showLoading)
        startLoading();
    key = mediaKey;
    const QString request = remoteRequest(mediaKey, sizeSpec);
    shown = request;
    if (!mediaKey || *mediaKey == noPhotoKey) {
        const UIImage photo = UIImageExt::defaultProfilePhoto();
        set(photo, false, 1.0);
        if (onCompletion)
            onCompletion(photo);
        stopLoading();
        return;
    }
    QPointer<ActivityIndicatedImageView> view(this);
    MainQueue::async([view, request, mediaKey, sizeSpec, animated, onCompletion = std::move(onCompletion)]() mutable {
        if (!view || !view->isCurrent(request)) {
            if (view)
                view->stopLoading();
            return;
        }
        if (animated)
            view->setImage(UIImage());
        UIImageExt::from(
            mediaKey, sizeSpec,
            [view, request, animated, onCompletion = std::move(onCompletion)](std::shared_ptr<CacheableImage> fetched) {
                if (!view)
                    return;
                if (!view->isCurrent(request)) {
                    view->stopLoading();
                    return;
                }
                const UIImage image = fetched ? UIImage(QImage(*fetched)) : UIImage();
                view->set(image, animated && !(fetched && fetched->cached), 1.0);
                view->stopLoading();
                if (onCompletion)
                    onCompletion(image);
            });
    });
}

void ActivityIndicatedImageView::loadLocalImage(const Platform::MediaAsset &asset,
                                                std::function<void(const UIImage &)> completion)
{
    QPointer<ActivityIndicatedImageView> view(this);
    MainQueue::async([view, asset, completion = std::move(completion)]() mutable {
        if (!view)
            return;
        view->startLoading();
        const double factor = UIScreen::main().scale() * 2;
        const QSize target(int(view->width() * factor), int(view->height() * factor));
        const QString request = localRequest(QStringLiteral("photo"), asset.localIdentifier, target);
        view->shown = request;
        ImageQueue::async([view, request, asset, target, completion = std::move(completion)]() mutable {
            const auto picture = Platform::loadImage(asset.url, target);
            MainQueue::async([view, request, picture, completion = std::move(completion)] {
                if (!view)
                    return;
                if (!view->isCurrent(request)) {
                    view->stopLoading();
                    return;
                }
                const UIImage image = picture ? UIImage(*picture) : UIImage();
                view->setImage(image);
                if (completion)
                    completion(image);
                view->stopLoading();
            });
        });
    });
}

void ActivityIndicatedImageView::loadLocaleVideo(const Platform::MediaAsset &asset,
                                                 std::function<void(const std::optional<QUrl> &)> completion)
{
    QPointer<ActivityIndicatedImageView> view(this);
    MainQueue::async([view, asset, completion = std::move(completion)]() mutable {
        if (!view)
            return;
        view->startLoading();
        const QString request = localRequest(QStringLiteral("video"), asset.localIdentifier, QSize());
        view->shown = request;
        // The loader object itself does not go to the worker: the frame is read with the shared default steps.
        ImageQueue::async([view, request, asset, completion = std::move(completion)]() mutable {
            const auto thumbnail = PHAssetLoadable().getThumbnail(asset.url, asset.localIdentifier);
            MainQueue::async([view, request, asset, thumbnail, completion = std::move(completion)] {
                if (!view)
                    return;
                view->stopLoading();
                if (!view->isCurrent(request))
                    return;
                if (!thumbnail) {
                    // No frame: the spinner stops and the screen learns it through the completion.
                    if (completion)
                        completion(std::nullopt);
                    return;
                }
                view->setImage(UIImage(QImage(*thumbnail)));
                if (completion)
                    completion(asset.url);
            });
        });
    });
}

void ActivityIndicatedImageView::set(const UIImage &expectedImage, const UIImage &fallbackImage, bool animated,
                                     double alpha)
{
    QPointer<ActivityIndicatedImageView> view(this);
    const UIImage image = expectedImage.isNull() ? fallbackImage : expectedImage;
    MainQueue::async([view, image, animated, alpha] {
        if (!view)
            return;
        UIViewExt::setAlpha(view, 0);
        view->setImage(image);
        UIViewAnimation::animate(animated ? 0.2 : 0.0, [view, alpha](UIAnimator &animator) {
            if (view)
                animator.setAlpha(view, alpha);
        });
    });
}

void ActivityIndicatedImageView::set(const UIImage &image, bool animated, double alpha)
{
    set(image, UIImage(), animated, alpha);
}

void ActivityIndicatedImageView::setActivityIndicator(UIActivityIndicatorView::Style style)
{
    const bool animating = spinner->isAnimating();
    delete spinner;
    spinner = new UIActivityIndicatorView(style, this);
    spinner->show();
    if (animating)
        spinner->startAnimating();
    centreSpinner();
}

void ActivityIndicatedImageView::startLoading()
{
    QPointer<ActivityIndicatedImageView> view(this);
    MainQueue::async([view] {
        if (view && view->spinner)
            view->spinner->startAnimating();
    });
}

void ActivityIndicatedImageView::stopLoading()
{
    QPointer<ActivityIndicatedImageView> view(this);
    MainQueue::async([view] {
        if (view && view->spinner)
            view->spinner->stopAnimating();
    });
}

void ActivityIndicatedImageView::resizeEvent(QResizeEvent *event)
{
    UIImageView::resizeEvent(event);
    centreSpinner();
}

void ActivityIndicatedImageView::centreSpinner()
{
    spinner->resize(spinner->sizeHint());
    spinner->move((width() - spinner->width()) / 2, (height() - spinner->height()) / 2);
    spinner->raise();
}
