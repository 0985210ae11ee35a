/*
 * Presents one composer item as a row and lets its caption be edited. initAsset stores the item,
 * caption and position, then loads the thumbnail from either the library item or a captured file.
 * Tapping the caption button opens a TextViewController with this row as its delegate; finishing
 * updates the row first and then reports the caption through the media delegate, so the composer's
 * list stays in step. Media taps use the same delegate to open the pager.
 */
#include "Talvik/Share/Composer/SharePostTableViewCell.h"

#include "Core/Localization/Categories/Post.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Log/Log.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the row once: thumbnail and play button in a fixed column on the left, the caption button
// taking the remaining width. Both the thumbnail and the play button lead to onTapMedia.
SharePostTableViewCell::SharePostTableViewCell()
{
    setSelectionStyle(SelectionStyle::none);
    mediaImageView = new ActivityIndicatedImageView(contentView());
    mediaImageView->setFixedSize(120, 120);
    mediaImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    mediaImageView->setCornerRadius(6);
    mediaImageView->setCursor(Qt::PointingHandCursor);
    auto *tap = new UITapGestureRecognizer([this](UIGestureRecognizer &) { onTapMedia(); });
    tap->attach(mediaImageView);

    playVideoButton = new Button(contentView());
    playVideoButton->setTextStyle(QStringLiteral("FootnoteSemibold"));
    playVideoButton->setBackgroundColor(Qt::transparent);
    playVideoButton->setHidden(true);
    connect(playVideoButton, &UIButton::clicked, this, [this] { onTapMedia(); });

    addCaptionButton = new Button(contentView());
    addCaptionButton->setTextStyle(QStringLiteral("Body"));
    // Reads like a field to write in: a light rounded box with the caption or its placeholder.
    addCaptionButton->setBackgroundColor(QColor(0xf2, 0xf2, 0xf7));
    addCaptionButton->setCornerRadius(8);
    addCaptionButton->setTitleColor(UIColor::textGrayDarkest());
    // Ignored makes the layout disregard the width the text asks for, so a long caption cannot
    // push the row wider than the table.
    addCaptionButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    connect(addCaptionButton, &UIButton::clicked, this, [this] { onTapAddCaption(); });

    auto *media = new QVBoxLayout;
    media->setSpacing(4);
    media->addWidget(mediaImageView);
    media->addWidget(playVideoButton);
    media->addStretch(1);

    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addLayout(media);
    row->addWidget(addCaptionButton, 1, Qt::AlignTop);
}

// Called each time the row is given an item. The caption comes in separately from the item and is
// what the editor later opens with; the button shows it trimmed, so a caption of blanks only reads
// as the placeholder.
void SharePostTableViewCell::initAsset(const SharePostCellData &item, const std::optional<QString> &caption,
                                       int position)
{
    data = item;
    index = position;
    uniqueCaption = caption;
    const QString trimmed = caption.value_or(QString()).trimmed();
    addCaptionButton->setTitle(trimmed.isEmpty() ? LocalizedString::Share::addCaption() : trimmed);

    if (item.asset) {
        const auto kind = PHAssetExt::getMediaType(*item.asset);
        if (kind == MediaType::image) {
            playVideoButton->setHidden(true);
            mediaImageView->loadLocalImage(*item.asset);
        } else if (kind == MediaType::video) {
            mediaImageView->loadLocaleVideo(*item.asset,
                                            Platform::guarded(this, [this](const std::optional<QUrl> &video) {
                                                if (!video)
                                                    return;
                                                playVideoButton->setHidden(false);
                                                playVideoButton->setTitle(LocalizedString::Post::playVideo());
                                            }));
        }
        // A library item takes precedence: the captured file below is looked at only when there is
        // no asset.
        return;
    }
    if (!item.uiPickerAsset)
        return;
    const LocalMedia media = *item.uiPickerAsset;
    // Wraps the captured file as a MediaAsset, so that the image view's loaders for library items
    // serve captures too.
    const Platform::MediaAsset file = Platform::MediaAsset::file(media.fileURL.toLocalFile());
    if (media.type == MediaType::image) {
        playVideoButton->setHidden(true);
        // Holds its own copy of the media and touches nothing of the row, so it needs no guard
        // even if the row has gone or moved on to another item.
        mediaImageView->loadLocalImage(file, [media](const UIImage &image) {
            if (image.isNull())
                Log::error(QStringLiteral("Unable to load local media: ") + media.fileURL.toString());
        });
    } else if (media.type == MediaType::video) {
        // A capture shows its play button like a library video does.
        playVideoButton->setHidden(false);
        playVideoButton->setTitle(LocalizedString::Post::playVideo());
        // Guarded because it uses the row's image view. When no video comes back the thumbnail is
        // replaced with an empty image.
        mediaImageView->loadLocaleVideo(file, Platform::guarded(this, [this](const std::optional<QUrl> &video) {
                                            if (!video)
                                                mediaImageView->set(UIImage(), true, 1.0);
                                        }));
    }
}

void SharePostTableViewCell::setTextViewControllerDelegate(WeakDelegate<TextViewControllerDelegate> delegate)
{
    textDelegate = std::move(delegate);
}

void SharePostTableViewCell::setMediaViewDelegate(WeakDelegate<ShareMediaViewable> delegate)
{
    mediaViewDelegate = std::move(delegate);
}

// Drops any earlier editor and opens a new one on the current caption, or on empty text when there
// is none.
void SharePostTableViewCell::onTapAddCaption()
{
    textViewController.reset();
    auto editor = std::make_shared<TextViewController>(uniqueCaption.value_or(QString()), std::nullopt, QString(),
                                                       UIReturnKeyType::done);
    editor->delegate = this;
    // Empty input is how a caption is removed: textViewControllerDidPostAction treats it as no
    // caption.
    editor->allowsEmptyInput = true;
    textViewController = editor;
    TopLevelPresentable::present(editor, true, false, UIScreen::main().bounds(), std::nullopt, {});
}

// Sends whichever of the two sources the item has, along with its position. Before initAsset has
// run there is no data and both are nullopt.
void SharePostTableViewCell::onTapMedia()
{
    if (auto delegate = mediaViewDelegate.lock())
        delegate->segueToPagingView(data ? data->asset : std::nullopt, index,
                                    data ? data->uiPickerAsset : std::nullopt);
}

// Leaves the caption and the button's title untouched, so the next opening starts from the last
// accepted text.
void SharePostTableViewCell::textViewControllerDidCancel(TextViewController &editor)
{
    editor.dismiss(true);
    textViewController.reset();
}

// Accepts the edited text. Surrounding blanks are cut off, and text of blanks only clears the
// caption: "  Sunset " is stored as "Sunset", "   " as none. The composer gets an empty string for
// a cleared caption, because setCaptionForCell takes no optional.
void SharePostTableViewCell::textViewControllerDidPostAction(const QString &withText, TextViewController &editor)
{
    const QString trimmed = withText.trimmed();
    if (trimmed.isEmpty()) {
        uniqueCaption.reset();
        addCaptionButton->setTitle(LocalizedString::Share::addCaption());
    } else {
        uniqueCaption = trimmed;
        addCaptionButton->setTitle(trimmed);
    }
    if (data)
        if (auto delegate = mediaViewDelegate.lock())
            delegate->setCaptionForCell(data, uniqueCaption.value_or(QString()));
    // Keeps the editor alive until its dismissal has begun, whatever the row drops meanwhile.
    const auto keep = textViewController;
    editor.dismiss(true);
    textViewController.reset();
}

// Makes the return key finish the edit. Only a lone newline does so; pasted text such as "a\nb" is
// an ordinary change and is let through. False keeps the newline itself out of the text.
bool SharePostTableViewCell::textViewControllerShouldChangeText(UITextView &, int, int, const QString &replacementText)
{
    if (replacementText != QStringLiteral("\n") || !textViewController)
        return true;
    // textViewControllerDidPostAction resets the member while it still works with the editor by
    // reference, so this second owner keeps the object alive until the call returns.
    const auto editor = textViewController;
    textViewControllerDidPostAction(editor->text(), *editor);
    textViewController.reset();
    return false;
}
