/*
 * Draws one upload row and switches it between its states. The constructor builds the widgets
 * once, initialize fills them for a post, and prepareForReuse clears them before the row serves
 * another post. The show methods can also be called from outside while the row is visible, so they
 * set the shared widgets whatever state came before. A tap on retry requeues the post and then
 * tells the owner through retryHandler.
 */
#include "Talvik/Share/PendingPosts/PendingPostTableViewCell.h"

#include "Core/Localization/Categories/Upload.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIView.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PendingPostTableViewCell::PendingPostTableViewCell()
{
    setSelectionStyle(SelectionStyle::none);
    preview = new ActivityIndicatedImageView(contentView());
    preview->setFixedSize(64, 64);
    preview->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    preview->setCornerRadius(4);

    title = new StyledLabel(QString(), contentView());
    title->setTextStyle(QStringLiteral("Headline"));
    title->setTextColor(UIColor::textGrayDarkest());
    progressLabel = new StyledLabel(QString(), contentView());
    progressLabel->setTextStyle(QStringLiteral("Subheadline"));
    progressLabel->setTextColor(UIColor::textGrayLighter());
    retryLabel = new StyledLabel(QString(), contentView());
    retryLabel->setTextStyle(QStringLiteral("Subheadline"));
    retryLabel->setTextColor(UIColor::bannerRed());
    retryLabel->setWordWrap(true);
    activityIndicator = new UIActivityIndicatorView(contentView());
    // With this set, the state methods need just stopAnimating to make the indicator vanish.
    activityIndicator->setHidesWhenStopped(true);

    retryButton = new Button(contentView());
    retryButton->setTextStyle(QStringLiteral("CalloutSemibold"));
    retryButton->setBackgroundColor(Qt::transparent);
    retryButton->setTitleColor(UIColor::textFieldFocusBorderPurple());
    retryButton->setCursor(Qt::PointingHandCursor);
    retryButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Rows are 80 points high, or as high as large text needs.
    contentView()->setMinimumHeight(80);
    // Connected once for the life of the cell. What a tap acts on comes from pendingPost and
    // retryHandler, so reuse needs no new connection.
    connect(retryButton, &UIButton::clicked, this, [this] { onTapRetry(); });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Equal stretches above and below keep the visible texts centred vertically, however many of
    // them are hidden.
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(progressLabel);
    texts->addWidget(retryLabel);
    texts->addWidget(retryButton, 0, Qt::AlignLeft);
    texts->addStretch(1);

    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(preview, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(activityIndicator, 0, Qt::AlignVCenter);

    activityIndicator->setHidden(true);
    retryLabel->setHidden(true);
    retryButton->setHidden(true);
}

// The index counts from 1, as the title shows it to the user. Without a post or a status the row
// gets its title and preview but no state, so it stays as the constructor or prepareForReuse left
// it.
void PendingPostTableViewCell::initialize(const PendingPostPtr &post, int index, int count,
                                          std::function<void()> handler)
{
    pendingPost = post;
    title->setText(LocalizedString::Upload::itemTitle(index, count));
    retryLabel->setText(LocalizedString::Upload::Error::general());
    retryButton->setTitle(LocalizedString::retry());
    retryHandler = std::move(handler);
    // Needs pendingPost, set above, and comes before the state methods, which set the preview's
    // alpha themselves.
    showPreview();
    if (!post || !post->status())
        return;
    switch (*post->status()) {
    // These four statuses share one look, as in none of them is the upload running or finished.
    case PendingPostStatus::waiting:
    case PendingPostStatus::ombrine_retry:
    case PendingPostStatus::ombrine_pending:
    case PendingPostStatus::ombrine_waiting_submit:
        showWaiting();
        break;
    case PendingPostStatus::uploading:
        showStart();
        break;
    case PendingPostStatus::successful:
        showSuccess();
        break;
    case PendingPostStatus::failed:
        showError();
        break;
    }
}

// Undoes what the other states may have left: the spinner, the faded preview and title, and the
// error text with its button.
void PendingPostTableViewCell::showWaiting()
{
    activityIndicator->stopAnimating();
    UIViewExt::setAlpha(preview, 1.0);
    title->setTextColor(UIColor::textGrayDarkest());
    progressLabel->setText(LocalizedString::waiting());
    progressLabel->setTextColor(UIColor::textGrayLighter());
    progressLabel->setHidden(false);
    retryLabel->setHidden(true);
    retryButton->setHidden(true);
}

void PendingPostTableViewCell::showStart()
{
    // The constructor and prepareForReuse hide the indicator explicitly, so it is shown again
    // before it starts.
    activityIndicator->setHidden(false);
    activityIndicator->startAnimating();
    UIViewExt::setAlpha(preview, 1.0);
    title->setTextColor(UIColor::textGrayDarkest());
    progressLabel->setHidden(true);
    retryLabel->setHidden(true);
    retryButton->setHidden(true);
}

void PendingPostTableViewCell::showError()
{
    activityIndicator->stopAnimating();
    UIViewExt::setAlpha(preview, 1.0);
    title->setTextColor(UIColor::textGrayDarkest());
    progressLabel->setHidden(true);
    retryLabel->setText(LocalizedString::Upload::Error::general());
    retryLabel->setHidden(false);
    retryButton->setTintColor(UIColor::textFieldFocusBorderPurple());
    retryButton->setHidden(false);
}

void PendingPostTableViewCell::showSuccess()
{
    activityIndicator->stopAnimating();
    // Dims the finished row; showPreview uses the same 0.5 when the post is already successful as
    // its load begins.
    UIViewExt::setAlpha(preview, 0.5);
    title->setTextColor(UIColor::textGrayLighter());
    progressLabel->setText(LocalizedString::complete());
    progressLabel->setTextColor(UIColor::textGrayLighter());
    progressLabel->setHidden(false);
    retryLabel->setHidden(true);
    retryButton->setHidden(true);
}

// Picks the thumbnail by the post's file and type. The alpha is worked out up front and captured,
// since the images arrive later and are set together with it.
void PendingPostTableViewCell::showPreview()
{
    // The status is optional; an absent one compares unequal and gives full opacity.
    const double alpha = pendingPost && pendingPost->status() == PendingPostStatus::successful ? 0.5 : 1.0;
    const std::optional<QString> file = pendingPost ? pendingPost->file() : std::nullopt;
    const QUrl url = file ? QUrl(*file) : QUrl();
    const QString type = pendingPost ? pendingPost->fileType().value_or(QString()) : QString();
    // The file has to be a URL with the file scheme. A bare path such as /tmp/a.jpg has no scheme,
    // so it gets the missing image too.
    if (!file || !url.isValid() || !url.isLocalFile()) {
        // The preview of the post this row showed before may still be on its way.
        preview->dropPendingLoads();
        preview->set(UIImageExt::missingImage(), true, alpha);
        return;
    }
    // Decoded on a worker: a row never waits for a whole photo or a video frame on the main thread.
    const Platform::MediaAsset asset = Platform::MediaAsset::file(url.toLocalFile());
    // A substring test, so a type such as image/jpeg matches as well as plain image.
    if (type.contains(QStringLiteral("image"))) {
        preview->loadLocalImage(asset, [view = preview, alpha](const UIImage &image) {
            view->set(image, UIImageExt::missingImage(), true, alpha);
        });
    } else if (type.contains(QStringLiteral("video"))) {
        preview->loadLocaleVideo(asset, [view = preview, alpha](const std::optional<QUrl> &video) {
            if (!video)
                view->set(UIImage(), true, alpha);
            else
                view->set(view->image(), true, alpha);
        });
    } else {
        // An unknown or absent type starts no load, so an earlier post's load must be dropped here
        // as well.
        preview->dropPendingLoads();
        preview->set(UIImageExt::missingImage(), true, alpha);
    }
}

// The order matters: the row shows waiting at once, the post is requeued, and the handler comes
// last so that a table reload reads the post's new status.
void PendingPostTableViewCell::onTapRetry()
{
    showWaiting();
    if (pendingPost)
        pendingPost->requeue();
    if (retryHandler)
        retryHandler();
}

void PendingPostTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    title->setText(QString());
    UIViewExt::setAlpha(title, 1.0);
    progressLabel->setText(QString());
    progressLabel->setTextColor(UIColor::textGrayLighter());
    // showStart and showError hide this label, so a reused row has to show it again.
    progressLabel->setHidden(false);
    activityIndicator->stopAnimating();
    activityIndicator->setHidden(true);
    retryLabel->setHidden(true);
    retryButton->setHidden(true);
    preview->set(UIImage(), false);
    // Releases whatever the previous row's handler captured.
    retryHandler = nullptr;
    preview->setImage(UIImage());
}
