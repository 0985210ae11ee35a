/*
 * Shows one photo or video on a white page, with the controls laid over it by hand. The item in
 * data has to be set before the view loads, because viewDidLoad reads it once and starts the
 * matching load. A photo needs nothing more, while a video's controls stay hidden until its load
 * hands back a URL and showVideoControls runs. onTapPlay reads data again to find the URL to play.
 * Leaving goes through popViewController, whether by a click or by Esc.
 */
#include "Talvik/Share/Pager/ShareMediaPageItemViewController.h"

#include "Core/Extension/StringExt.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Log/Log.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Extension/CGPointExt.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"

#include <QEvent>
#include <QShortcut>

void ShareMediaPageItemViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);

    mediaImageView = new ActivityIndicatedImageView(root);
    mediaImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // Clicks on the picture reach the page itself, which goes back; only the play button keeps its own.
    mediaImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    gradientView = new BackgroundGradableView(root);
    // The gradient lies over the top of the picture, so it has to let clicks through as the
    // picture does.
    gradientView->setAttribute(Qt::WA_TransparentForMouseEvents);
    videoDurationLabel = new UILabel(QString(), root);
    videoDurationLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    videoDurationLabel->setTextColor(Qt::white);
    videoDurationLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    playVideoButton = new Button(root);
    playVideoButton->setTextStyle(QStringLiteral("CalloutSemibold"));
    playVideoButton->setImage(UIImage::named(QStringLiteral("ic_play_arrow")));
    playVideoButton->setTintColor(Qt::white);
    playVideoButton->setTitle(LocalizedString::Post::playVideo());
    playVideoButton->setCursor(Qt::PointingHandCursor);
    connect(playVideoButton, &UIButton::clicked, this, [this] { onTapPlay(); });
    // The controls have no Qt layout, so the page watches its root for resizes and places them
    // again in layoutControls.
    root->installEventFilter(this);
    setView(root);
}

void ShareMediaPageItemViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Hidden for photos and for videos still loading; showVideoControls reveals it once there is
    // something to play.
    playVideoButton->setHidden(true);
    // Black at the top fading downwards keeps the white duration text readable over a bright
    // picture.
    gradientView->gradient(QColor(Qt::black), CGPointExt::top, QColor(Qt::transparent), CGPointExt::bottom, 0.6f,
                           false);
    videoDurationLabel->setHidden(true);
    gradientView->setHidden(true);
    gesture = new UITapGestureRecognizer([this](UIGestureRecognizer &) { popViewController(); });
    gesture->attach(view());
    // Esc goes back as a click beside the media does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), view()), &QShortcut::activated, this,
            [this] { popViewController(); });
    navigationItem().setHidesBackButton(true);
    layoutControls();
    // The ways back are wired above this return, so a page without data can still be left.
    if (!data)
        return;
    // A library asset wins over a picked file when both are set. onTapPlay keeps the same order,
    // so the video that plays is the one shown.
    if (data->asset) {
        const Platform::MediaAsset asset = *data->asset;
        const auto kind = PHAssetExt::getMediaType(asset);
        if (kind == MediaType::image) {
            mediaImageView->loadLocalImage(asset);
        } else if (kind == MediaType::video) {
            // The load can finish after the page has gone, so the callback, which uses this, is
            // wrapped in guarded.
            mediaImageView->loadLocaleVideo(asset, Platform::guarded(this, [this](const std::optional<QUrl> &video) {
                                                if (!video) {
                                                    Log::error(QStringLiteral("nil AVAsset returned"));
                                                    return;
                                                }
                                                showVideoControls(*video);
                                            }));
        }
        return;
    }
    if (!data->uiPickerAsset)
        return;
    const LocalMedia media = *data->uiPickerAsset;
    const Platform::MediaAsset file = Platform::MediaAsset::file(media.fileURL.toLocalFile());
    // Built before the loads start, as both callbacks below capture it by value and outlive this
    // method's locals.
    const QString failure = QStringLiteral("Unable to load local media: ") + media.fileURL.toString();
    if (media.type == MediaType::image) {
        // This callback captures just the message and not the page, so it needs no guard.
        mediaImageView->loadLocalImage(file, [failure](const UIImage &image) {
            if (image.isNull())
                Log::error(failure);
        });
    } else if (media.type == MediaType::video) {
        mediaImageView->loadLocaleVideo(
            file, Platform::guarded(this, [this, failure, url = media.fileURL](const std::optional<QUrl> &video) {
                if (!video) {
                    Log::error(failure);
                    return;
                }
                // The returned optional merely tells whether the load worked; the duration is read
                // from the picked file's own URL, which onTapPlay also plays.
                showVideoControls(url);
            }));
    }
}

// Runs in two stages: the button and gradient appear at once, the duration label when its length
// has been read. An unknown length counts as 0.0 seconds, so the label still appears.
void ShareMediaPageItemViewController::showVideoControls(const QUrl &video)
{
    playVideoButton->setHidden(false);
    gradientView->setHidden(false);
    SharePostCellDataExt::loadVideoDuration(video, this, [this](std::optional<double> seconds) {
        videoDurationLabel->setText(StringExt::fromTime(float(seconds.value_or(0.0))));
        videoDurationLabel->setHidden(false);
        // The label's size hint changes with its text, so the placement made before the length
        // arrived no longer fits.
        layoutControls();
    });
    layoutControls();
}

void ShareMediaPageItemViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Hidden without animation; ShareMediaPageViewController brings the bar back when the pager
    // disappears.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

bool ShareMediaPageItemViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutControls();
    // The resize is observed, not consumed, so the root still handles it itself.
    return UIViewController::eventFilter(watched, event);
}

// Places everything from the root's current size, so it can be called at any time and repeated
// freely. Before loadView has made the widgets it does nothing.
void ShareMediaPageItemViewController::layoutControls()
{
    QWidget *root = viewIfLoaded();
    if (!root || !mediaImageView)
        return;
    const QRect bounds = root->rect();
    mediaImageView->setGeometry(bounds);
    // The band leaves 16 above and below the label but is never under 64 high: a label of 20 gives
    // 52 and so 64, a label of 40 gives 72.
    const int band = qMax(64, videoDurationLabel->sizeHint().height() + 32);
    gradientView->setGeometry(0, 0, bounds.width(), band);
    const QSize duration = videoDurationLabel->sizeHint();
    // Right-aligned with a margin of 16: in a page 800 wide, a label 50 wide starts at 734.
    videoDurationLabel->setGeometry(bounds.width() - duration.width() - 16, 16, duration.width(), duration.height());
    // The button is at least 120 by 44 and grows with a longer title. On an 800 by 600 page the
    // centre is (399, 299), so the smallest button starts at (339, 277).
    const QSize play = playVideoButton->sizeHint().expandedTo(QSize(120, 44));
    playVideoButton->setGeometry(bounds.center().x() - play.width() / 2, bounds.center().y() - play.height() / 2,
                                 play.width(), play.height());
    // The order sets the stacking: the gradient over the picture, the label over the gradient, and
    // the button on top, where it receives its clicks.
    gradientView->raise();
    videoDurationLabel->raise();
    playVideoButton->raise();
}

void ShareMediaPageItemViewController::popViewController()
{
    if (auto *navigation = navigationController())
        navigation->popViewController(true);
}

void ShareMediaPageItemViewController::onTapPlay()
{
    if (!data)
        return;
    // With an asset present the second branch is out of reach, so a photo asset plays nothing even
    // if a picked video is set too.
    if (data->asset && PHAssetExt::getMediaType(*data->asset) == MediaType::video)
        playVideo(data->asset->url);
    else if (!data->asset && data->uiPickerAsset && data->uiPickerAsset->type == MediaType::video)
        playVideo(data->uiPickerAsset->fileURL);
}

void ShareMediaPageItemViewController::playVideo(const QUrl &videoUrl)
{
    auto player = std::make_shared<MediaPlayerViewController>(videoUrl);
    // A desktop has no picture in picture for a preview before posting.
    player->allowsPictureInPicturePlayback = false;
    // The player is presented first and started afterwards, with its options already set.
    present(player, true);
    player->play();
}
