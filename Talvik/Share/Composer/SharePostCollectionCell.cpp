/*
 * Shows one library item as a grid tile. The constructor builds stacked, initially hidden overlays
 * above the thumbnail, and initAsset fills them for one item: an image at once, a video in two
 * asynchronous steps, first its URL and then its length. showMoreLabel adds the bottom band
 * afterwards, because initAsset clears it. Taps on the picture or the play mark go through
 * onTapMedia to a weakly held delegate, with the item and position stored last.
 */
#include "Talvik/Share/Composer/SharePostCollectionCell.h"

#include "Core/Extension/StringExt.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Log/Log.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"

#include <QResizeEvent>

// Children are created once and kept for the life of the tile; only their content and visibility
// change with the item. Geometry is left to resizeEvent, as there is no layout here.
SharePostCollectionCell::SharePostCollectionCell()
{
    mediaImageView = new ActivityIndicatedImageView(contentView());
    mediaImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    mediaImageView->setCursor(Qt::PointingHandCursor);
    topVideoDurationLabelGradient = new BackgroundGradableView(contentView());
    bottomMoreMediaLabelGradient = new BackgroundGradableView(contentView());
    // The bands and labels lie over the picture and would otherwise take its clicks, so mouse
    // events pass through them to the thumbnail's tap recognizer.
    for (QWidget *band :
         {static_cast<QWidget *>(topVideoDurationLabelGradient), static_cast<QWidget *>(bottomMoreMediaLabelGradient)})
        band->setAttribute(Qt::WA_TransparentForMouseEvents);

    videoDurationLabel = new UILabel(QString(), contentView());
    videoDurationLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    videoDurationLabel->setTextColor(Qt::white);
    videoDurationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    videoDurationLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    moreMediaLabel = new UILabel(QString(), contentView());
    moreMediaLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    moreMediaLabel->setTextColor(Qt::white);
    moreMediaLabel->setAlignment(Qt::AlignCenter);
    moreMediaLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    playButtonImageView = new UIImageView(UIImage::named(QStringLiteral("ic_play_arrow")), contentView());
    playButtonImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    playButtonImageView->setCursor(Qt::PointingHandCursor);

    auto *tapMedia = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapMedia(); });
    tapMedia->attach(mediaImageView);
    auto *tapPlay = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapMedia(); });
    tapPlay->attach(playButtonImageView);

    // A new tile starts in the same blank state as a reused one.
    prepareForReuse();
}

void SharePostCollectionCell::resizeEvent(QResizeEvent *event)
{
    UICollectionViewCell::resizeEvent(event);
    const QRect bounds = contentView()->rect();
    mediaImageView->setGeometry(bounds);
    // The band grows with the label's font: a text height of 18 gives 36, and a height of 30 gives
    // 46.
    const int band = qMax(36, videoDurationLabel->sizeHint().height() + 16);
    topVideoDurationLabelGradient->setGeometry(0, 0, bounds.width(), band);
    videoDurationLabel->setGeometry(8, 4, bounds.width() - 16, videoDurationLabel->sizeHint().height());
    // The play mark is a third of a narrow tile and stops growing at 48: a width of 120 gives 40,
    // a width of 300 gives 48.
    const int mark = qMin(48, bounds.width() / 3);
    playButtonImageView->setGeometry(bounds.center().x() - mark / 2, bounds.center().y() - mark / 2, mark, mark);
    const int bottomBand = qMax(44, moreMediaLabel->sizeHint().height() + 16);
    bottomMoreMediaLabelGradient->setGeometry(0, bounds.height() - bottomBand, bounds.width(), bottomBand);
    moreMediaLabel->setGeometry(4, bounds.height() - bottomBand, bounds.width() - 8, bottomBand);
    // Order matters: the bands go above the picture first, then the labels above the bands, so the
    // text is not darkened.
    topVideoDurationLabelGradient->raise();
    bottomMoreMediaLabelGradient->raise();
    videoDurationLabel->raise();
    moreMediaLabel->raise();
    playButtonImageView->raise();
}

void SharePostCollectionCell::setMediaViewDelegate(WeakDelegate<ShareMediaViewable> delegate)
{
    mediaViewDelegate = std::move(delegate);
}

// Stores the item before any loading starts, since the late video callback compares against it.
// The more label and its band are reset here, so showMoreLabel has to be called after this.
void SharePostCollectionCell::initAsset(const Platform::MediaAsset &item, int position)
{
    asset = item;
    index = position;
    videoDurationLabel->setText(QString());
    moreMediaLabel->setText(QString());
    topVideoDurationLabelGradient->setHidden(true);
    bottomMoreMediaLabelGradient->setHidden(true);
    const auto kind = PHAssetExt::getMediaType(item);
    if (kind == MediaType::image) {
        hideVideoControls(true);
        mediaImageView->loadLocalImage(item);
    } else if (kind == MediaType::video) {
        // Captured by value, because the member may hold another item by the time the length
        // arrives.
        const QString shownIdentifier = item.localIdentifier;
        // The guard ties the callback to this tile, which may be destroyed while the video loads.
        mediaImageView->loadLocaleVideo(
            item, Platform::guarded(this, [this, shownIdentifier](const std::optional<QUrl> &video) {
                if (!video) {
                    Log::error(QStringLiteral("nil AVAsset returned"));
                    return;
                }
                SharePostCellDataExt::loadVideoDuration(
                    *video, this, [this, shownIdentifier](std::optional<double> seconds) {
                        // A tile reused for another item meanwhile keeps what it shows now.
                        if (!asset || asset->localIdentifier != shownIdentifier)
                            return;
                        // An unreadable length counts as 0 seconds; the play mark still appears,
                        // so the video remains recognisable.
                        videoDurationLabel->setText(StringExt::fromTime(float(seconds.value_or(0.0))));
                        hideVideoControls(false);
                    });
            }));
    }
}

// Shows or hides the three parts that mark a video together: length, top band and play mark. The
// band is darkest at the top edge and fades downwards into the picture.
void SharePostCollectionCell::hideVideoControls(bool hide)
{
    videoDurationLabel->setHidden(hide);
    topVideoDurationLabelGradient->setHidden(hide);
    topVideoDurationLabelGradient->gradient(QColor(Qt::black), CGPointExt::top, QColor(Qt::transparent),
                                            CGPointExt::bottom, 0.6f, false);
    playButtonImageView->setHidden(hide);
}

// Takes the number of items that have no tile of their own, not the full count. The band here
// fades upwards, the reverse of the top one.
void SharePostCollectionCell::showMoreLabel(int numItems)
{
    moreMediaLabel->setHidden(false);
    bottomMoreMediaLabelGradient->gradient(QColor(Qt::black), CGPointExt::bottom, QColor(Qt::transparent),
                                           CGPointExt::top, 0.6f, false);
    bottomMoreMediaLabelGradient->setHidden(false);
    moreMediaLabel->setText(LocalizedString::Share::more(numItems));
}

// Passes the position given to initAsset, so it refers to the composer's list. No LocalMedia is
// sent, as a tile stores only a library item. Nothing happens once the delegate is gone.
void SharePostCollectionCell::onTapMedia()
{
    if (auto delegate = mediaViewDelegate.lock())
        delegate->segueToPagingView(asset, index, std::nullopt);
}

void SharePostCollectionCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    for (UILabel *label : {videoDurationLabel, moreMediaLabel}) {
        label->setText(QString());
        label->setHidden(true);
    }
    topVideoDurationLabelGradient->setHidden(true);
    bottomMoreMediaLabelGradient->setHidden(true);
    playButtonImageView->setHidden(true);
    // Drops the old thumbnail, so it does not show while the next item's picture is still loading.
    mediaImageView->setImage(UIImage());
}
