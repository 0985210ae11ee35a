/*
 * Draws one gallery square and loads its picture in two steps: a job on ImageQueue reads the
 * media, then a callback on MainQueue touches the widgets. Two guards drop stale work: jobs
 * compare their ticket with the shared generation counter before loading, and callbacks compare
 * identifiers before drawing. A cell must pass through prepareForReuse before it takes another
 * asset, because set leaves the old picture and video length in place.
 */
#include "Talvik/Share/GalleryPicker/GalleryPickerCollectionCell.h"

#include "Core/Extension/StringExt.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QPointer>

namespace {

constexpr int checkSize = 24;
constexpr int margin = 4;

} // namespace

// Siblings created later lie on top, so this order puts the gradient over the picture, the length
// over the gradient, and the check mark and spinner above them. The content view owns them all.
GalleryPickerCollectionCell::GalleryPickerCollectionCell()
{
    QWidget *content = contentView();
    imageView = new UIImageView(UIImage(), content);
    imageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    gradientView = new BackgroundGradableView(content);
    // The gradient is decoration over the picture, so mouse events pass through it to what lies
    // below.
    gradientView->setAttribute(Qt::WA_TransparentForMouseEvents);
    videoTimeLabel = new StyledLabel(QString(), content);
    videoTimeLabel->setTextStyle(QStringLiteral("Caption1"));
    videoTimeLabel->setStyleSheet(QStringLiteral("color: white;"));
    videoTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    videoTimeLabel->setHidden(true);
    checkBox = new UIImageView(UIImageExt::check(), content);
    checkBox->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    checkBox->setHidden(true);
    activityIndicator = new UIActivityIndicatorView(UIActivityIndicatorView::Style::medium, content);
    activityIndicator->setHidesWhenStopped(true);
}

GalleryPickerCollectionCell::~GalleryPickerCollectionCell() = default;

// Children are placed by hand, without a layout. In a cell of 120 by 120 with a label 16 high, the
// gradient starts at y 96 and is 24 high, the label sits at y 100 and is 112 wide, and the check
// mark is at x 92, y 4.
void GalleryPickerCollectionCell::resizeEvent(QResizeEvent *event)
{
    UICollectionViewCell::resizeEvent(event);
    const QRect bounds = rect();
    contentView()->setGeometry(bounds);
    imageView->setGeometry(bounds);
    const int labelHeight = videoTimeLabel->sizeHint().height();
    gradientView->setGeometry(0, bounds.height() - labelHeight - 2 * margin, bounds.width(), labelHeight + 2 * margin);
    videoTimeLabel->setGeometry(margin, bounds.height() - labelHeight - margin, bounds.width() - 2 * margin,
                                labelHeight);
    checkBox->setGeometry(bounds.width() - checkSize - margin, margin, checkSize, checkSize);
    const QSize spinner = activityIndicator->sizeHint();
    activityIndicator->setGeometry(
        QRect(QPoint(), spinner).translated(bounds.center() - QRect(QPoint(), spinner).center()));
}

void GalleryPickerCollectionCell::set(const Platform::MediaAsset &asset)
{
    identifier = asset.localIdentifier;
    const QString captured = asset.localIdentifier;
    // Each call takes a new number: if this one gets 4, the next set or reuse makes the counter 5,
    // and a job still holding 4 gives up.
    const quint64 ticket = ++*generation;
    activityIndicator->startAnimating();
    // The lambda shares ownership of the counter instead of reaching through the cell, so a job
    // can still read it after the cell is deleted.
    auto stillWanted = [generation = generation, ticket] { return generation->load() == ticket; };

    // The target size is worked out here because the worker must not query the widget. A cell of
    // 120 by 120 at a pixel ratio of 2 asks for 440 by 440.
    if (asset.mediaType == Platform::MediaAsset::MediaType::image) {
        // A little larger than the cell, so the picture stays sharp when filled.
        const QSize target = (size() + QSize(100, 100)) * devicePixelRatioF();
        auto show = Platform::guarded(this, [this, captured](const std::optional<QImage> &picture) {
            if (!isCurrent(captured))
                return;
            // A photo that fails to load leaves an empty square with the spinner stopped, unlike a
            // video without a frame.
            imageView->setImage(picture ? UIImage(*picture) : UIImage());
            activityIndicator->stopAnimating();
        });
        ImageQueue::async([url = asset.url, target, stillWanted, show]() mutable {
            // This check spares the decoding for a cell that has moved on; a change during the
            // decoding is caught by isCurrent on the main queue.
            if (!stillWanted())
                return;
            const auto picture = Platform::loadImage(url, target);
            MainQueue::async([show, picture]() mutable { show(picture); });
        });
        return;
    }
    if (asset.mediaType == Platform::MediaAsset::MediaType::video) {
        auto show =
            Platform::guarded(this, [this, captured](const std::shared_ptr<CacheableImage> &thumbnail, double seconds) {
                if (!isCurrent(captured))
                    return;
                imageView->setImage(UIImage(QImage(*thumbnail)));
                videoTimeLabel->setText(StringExt::fromTime(seconds));
                // The length and its gradient appear only together with the frame, so photos and
                // loading cells show neither.
                videoTimeLabel->setHidden(false);
                gradientView->gradient(QColor(Qt::transparent), QPointF(0.5, 0), QColor(Qt::black), QPointF(0.5, 1),
                                       0.7f, false);
                activityIndicator->stopAnimating();
            });
        ImageQueue::async([url = asset.url, captured, stillWanted, show]() mutable {
            if (!stillWanted())
                return;
            // The thumbnail is asked of a temporary loader, not of this cell, which may be deleted
            // while the worker runs.
            const auto thumbnail = PHAssetLoadable().getThumbnail(url, captured);
            // Without a frame the cell keeps turning its spinner: there is nothing to show.
            if (!thumbnail)
                return;
            // A length that cannot be read counts as 0, and the frame is still shown.
            const double seconds = Platform::videoDuration(url).value_or(0);
            MainQueue::async([show, thumbnail, seconds]() mutable { show(thumbnail, seconds); });
        });
    }
    // Any other kind stays an empty square with a turning spinner.
}

// Resetting the identifier makes callbacks already on their way fail isCurrent, and bumping the
// counter stops jobs that have not begun loading. The check mark is left alone because
// willDisplayCell sets it at each display.
void GalleryPickerCollectionCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    identifier.reset();
    ++*generation;
    imageView->setImage(UIImage());
    videoTimeLabel->setText(QString());
    videoTimeLabel->setHidden(true);
    gradientView->removeGradient();
}

QImage GalleryPickerCollectionCell::picture() const
{
    return imageView->image().toImage();
}
