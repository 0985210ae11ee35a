/*
 * Builds the share sheet and takes the host's request from its first appearance to the upload.
 * When the view appears, the network and the login are checked, then the attachments are read into
 * a ShareModel, which is either refused with an alert or set on the screen. Setting it refreshes
 * previews, count and caption, and typing writes the caption back into the attachments. Share
 * performs a segue that hands the progress screen the same model, with this controller as
 * delegate. A finished upload and an alert's action both complete the request.
 */
#include "Ombrine/Share/ShareViewController.h"

#include "Core/Localization/Categories/Ombrine.h"
#include "Core/Log/Log.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/Utility/Device.h"
#include "Ombrine/Extension/ExtensionContext.h"
#include "Ombrine/Program/ErrorAlert.h"
#include "Ombrine/Share/ShareAttachment.h"
#include "Ombrine/Share/ShareModel.h"
#include "Ombrine/Upload/UploadProgressViewController.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UIView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRect>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

namespace Ombrine {

namespace {

constexpr int margin = 16;
constexpr int previewHeight = 220;

} // namespace

ShareViewController::ShareViewController() = default;

ShareViewController::~ShareViewController() = default;

void ShareViewController::setShareModel(std::shared_ptr<ShareModel> value)
{
    // Stored first, because the setup methods read it. They use the widgets without null checks,
    // so the view must be loaded before a model is set.
    model = std::move(value);
    setupAttachmentViews();
}

int ShareViewController::captionViewBottomConstraint() const
{
    // The layout exists only after loadView; until then the answer is 0.
    return column ? column->contentsMargins().bottom() : 0;
}

void ShareViewController::setCaptionBottom(int offset)
{
    if (!column)
        return;
    // A layout takes its four margins together, so the other three are read and written back
    // unchanged.
    QMargins margins = column->contentsMargins();
    margins.setBottom(offset);
    column->setContentsMargins(margins);
}

void ShareViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);

    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (UIImageView *&preview : previews) {
        preview = new UIImageView(UIImage(), root);
        preview->setCornerRadius(4);
        preview->setMinimumSize(40, 40);
    }
    // The first preview spans both rows on the left and gets two thirds of the width by the 2:1
    // stretch; the other two are stacked on the right.
    grid->addWidget(previews[0], 0, 0, 2, 1);
    grid->addWidget(previews[1], 0, 1);
    grid->addWidget(previews[2], 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    auto *previewArea = new QWidget(root);
    previewArea->setLayout(grid);
    previewArea->setFixedHeight(previewHeight);
    grid->setContentsMargins(0, 0, 0, 0);

    countLabel = new UILabel(QString(), root);
    countLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::subheadline));
    countLabel->setTextColor(UIColor::textGrayDark());

    auto *addCaptionButton = new UIButton(root);
    addCaptionButton->setFlat(true);
    addCaptionButton->setCursor(Qt::PointingHandCursor);
    addCaptionText = new UILabel(QString(), addCaptionButton);
    addCaptionText->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    addCaptionText->setTextColor(UIColor::textGrayLight());
    // The label fills the button inside its margins, so clicks on the text have to pass through it
    // to the button.
    addCaptionText->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *addCaptionRow = new QHBoxLayout(addCaptionButton);
    addCaptionRow->setContentsMargins(0, 8, 0, 8);
    addCaptionRow->addWidget(addCaptionText);
    // The 16 is the row's margins of 8 above and 8 below. The label is still empty here, so
    // setupText sets the height again once the text is in.
    addCaptionButton->setMinimumHeight(addCaptionText->sizeHint().height() + 16);
    connect(addCaptionButton, &UIButton::clicked, this, [this] { addCaptionButtonPressed(); });
    addCaptionArea = addCaptionButton;

    captionArea = new QWidget(root);
    captionHeader = new UILabel(QString(), captionArea);
    captionHeader->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    captionHeader->setTextColor(UIColor::textGrayDark());
    captionEditor = new UITextView(captionArea);
    captionEditor->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    captionEditor->setFrameShape(QFrame::NoFrame);
    // From here on typing arrives in textViewDidChange, which copies it to the attachments.
    captionEditor->setDelegate(this);
    auto *captionColumn = new QVBoxLayout(captionArea);
    captionColumn->setContentsMargins(0, 0, 0, 0);
    captionColumn->setSpacing(4);
    captionColumn->addWidget(captionHeader);
    captionColumn->addWidget(captionEditor, 1);

    column = new QVBoxLayout(root);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    column->addWidget(previewArea);
    column->addWidget(countLabel);
    column->addWidget(addCaptionArea);
    column->addWidget(captionArea, 1);
    // While the caption area is hidden, this spacer takes the free height and keeps the rest at
    // the top. Once the area shows, its stretch of 1 wins over the 0 here and the editor gets the
    // room.
    column->addStretch(0);

    // Esc does what Cancel does, wherever the keyboard is while the sheet shows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    connect(escape, &QShortcut::activated, this, [this] { cancelButtonPressed(); });
    setView(root);
}

void ShareViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // A second owner of the request. completeRequestAndDismiss goes through this copy, so it still
    // works if the public extensionContext is reset later.
    originalExtensionContext = extensionContext;
    // Both bar buttons start without a title; the block queued by setupText fills them in.
    navigationItem().setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>(QString(), UIBarButtonItem::Style::plain, [this] { cancelButtonPressed(); }));
    navigationItem().setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(QString(), UIBarButtonItem::Style::done, [this] { shareButtonPressed(); }));
    setupText();
    // The caption starts flush at the editor's edges.
    captionEditor->document()->setDocumentMargin(0);
    // The resting margin has to be read before the keyboard is observed, since both keyboard
    // handlers work from it.
    initialBottomOffset = captionViewBottomConstraint();
    beginObservingKeyboard();
    // With no model set yet, this leaves the count empty and shows the button for adding a caption
    // instead of the editor.
    setupAttachmentViews();
}

void ShareViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The checks run at every appearance, the network before the login, and each one that fails
    // ends the method with its alert. When both pass, the attachments are read again into a new
    // model, so coming back to this screen starts with empty captions.
    if (!Device::hasNetwork()) {
        showHasNoNetwork();
        return;
    }
    if (!Keychain::session()) {
        // Nothing can be shared without a login: Share, behind the alert, says so too.
        if (const auto share = navigationItem().rightBarButtonItem())
            share->setEnabled(false);
        showMustBeLoggedIn();
        return;
    }
    loadAttachments();
}

void ShareViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // Lets go of the pictures while the screen is away; loading the attachments at the next
    // appearance asks for them again.
    for (UIImageView *preview : previewImagesViews())
        preview->setImage(UIImage());
}

void ShareViewController::setupText()
{
    // Queued with a weak pointer, so a waiting block doesn't keep the screen alive.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        addCaptionText->setText(LocalizedString::Ombrine::addCaption());
        captionHeader->setText(LocalizedString::Ombrine::caption());
        navigationItem().setTitle(LocalizedString::Ombrine::lorvane());
        if (const auto share = navigationItem().rightBarButtonItem())
            share->setTitle(LocalizedString::Ombrine::share());
        // Cancel is replaced by a new item instead of being renamed, so its style is carried over
        // and its action given again.
        if (const auto old = navigationItem().leftBarButtonItem())
            navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
                LocalizedString::Ombrine::cancel(), old->style(), [this] { cancelButtonPressed(); }));
        addCaptionArea->setMinimumHeight(addCaptionText->sizeHint().height() + 16);
    }));
}

void ShareViewController::beginObservingKeyboard()
{
    registerFor(UIKeyboard::didShowNotification(),
                [this](const Platform::Notification &notification) { keyboardDidShow(notification); });
    registerFor(UIKeyboard::didHideNotification(), [this] { keyboardDidHide(); });
}

void ShareViewController::keyboardDidShow(const Platform::Notification &notification)
{
    const QVariant frame = notification.userInfo.value(QString::fromLatin1(UIKeyboard::frameEndUserInfoKey));
    // A notification without a frame gives an invalid QVariant, and the margin then stays as it
    // is.
    if (frame.typeId() != QMetaType::QRect)
        return;
    // Added to the resting margin and not to the current one, so repeated notifications don't pile
    // up: with a margin of 16 and a keyboard 300 high the result is 316 each time.
    setCaptionBottom(initialBottomOffset + frame.toRect().height());
}

void ShareViewController::keyboardDidHide()
{
    setCaptionBottom(initialBottomOffset);
}

void ShareViewController::loadAttachments()
{
    const auto context = extensionContext;
    // Only the first input item is read. A missing context, an empty list and an item without
    // attachments all end in the same internal error.
    const ExtensionItem *item = context && !context->inputItems().isEmpty() ? &context->inputItems().first() : nullptr;
    if (!item || !item->attachments) {
        Log::error(QStringLiteral("No content"));
        showInternalError();
        return;
    }
    QList<std::shared_ptr<ShareAttachment>> attachments;
    for (const auto &provider : *item->attachments)
        attachments.append(std::make_shared<ShareAttachment>(provider));
    auto loaded = std::make_shared<ShareModel>(attachments);
    // One unsuitable item refuses the whole share, and the new model is then not set. Links are
    // tested first, so a link together with an unknown item gets the message about links.
    if (loaded->containsUrlAttachment()) {
        Log::info(QStringLiteral("Unable to share URL"));
        showDialogForWebUrlSharingError();
        return;
    }
    if (loaded->containsInvalidAttachment()) {
        showInternalError();
        return;
    }
    setShareModel(loaded);
}

void ShareViewController::setupAttachmentViews()
{
    setupPreviewImages();
    setupAttachmentCountLabel();
    setupCaptionViews();
}

void ShareViewController::setupPreviewImages()
{
    const auto views = previewImagesViews();
    for (int i = 0; i < int(views.size()); ++i) {
        // Ends the method, not just this round: with two attachments the third view isn't touched.
        // With five, only the first three are previewed.
        if (!model || i >= model->attachments().size())
            return;
        UIImageView *view = views[size_t(i)];
        // A single picture is shown whole, while several are cropped to fill their tiles.
        view->setContentMode(model->attachments().size() == 1 ? UIImageView::ContentMode::scaleAspectFit
                                                              : UIImageView::ContentMode::scaleAspectFill);
        // The provider may answer on another thread and after the screen has closed. The QPointer
        // turns null when the view is deleted, and it is tested inside the queued block, on the
        // main thread where widgets may be touched.
        QPointer<UIImageView> target(view);
        model->attachments().at(i)->getPreviewImage([target](const std::optional<QImage> &image) {
            if (!image)
                return;
            const QImage picture = *image;
            MainQueue::async([target, picture] {
                if (target)
                    target->setImage(UIImage(picture));
            });
        });
    }
}

void ShareViewController::setupAttachmentCountLabel()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        QString text;
        // The model is read when the block runs, not when it was queued, so the latest one counts.
        // None or one item leaves the label empty; two photos and a video are counted as 3 items.
        const qsizetype count = model ? model->attachments().size() : 0;
        if (count >= 2) {
            const auto all = [this](ShareAttachment::AttachmentType type) {
                return std::all_of(model->attachments().begin(), model->attachments().end(),
                                   [type](const auto &attachment) { return attachment->attachmentType() == type; });
            };
            if (all(ShareAttachment::AttachmentType::image))
                text = LocalizedString::Ombrine::numberPhotos(count);
            else if (all(ShareAttachment::AttachmentType::movie))
                text = LocalizedString::Ombrine::numberVideos(count);
            else
                text = LocalizedString::Ombrine::numberItems(count);
        }
        countLabel->setText(text);
    }));
}

void ShareViewController::setupCaptionViews()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        // The first caption stands for all, because textViewDidChange writes the same text to
        // every attachment. No model, no attachments and an empty caption all lead to the button.
        const std::optional<QString> caption = model && !model->attachments().isEmpty()
                                                   ? std::optional(model->attachments().first()->caption())
                                                   : std::nullopt;
        if (caption && !caption->isEmpty()) {
            captionEditor->setText(*caption);
            addCaptionArea->setHidden(true);
            captionArea->setHidden(false);
        } else {
            captionEditor->clear();
            addCaptionArea->setHidden(false);
            captionArea->setHidden(true);
        }
    }));
}

void ShareViewController::addCaptionButtonPressed()
{
    showCaptionView();
}

void ShareViewController::showCaptionView()
{
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        addCaptionArea->setHidden(true);
        captionArea->setHidden(false);
        // The editor is made visible before it asks for the keyboard.
        captionEditor->becomeFirstResponder();
    }));
}

void ShareViewController::textViewDidChange(UITextView &textView)
{
    if (!model || model->attachments().isEmpty())
        return;
    // Every attachment gets its own copy at each change, so the captions are up to date whenever
    // Share is pressed, with no separate step to save them.
    const QString text = textView.text();
    for (const auto &attachment : model->attachments())
        attachment->setCaption(text);
}

void ShareViewController::cancelButtonPressed()
{
    // Cancelling ends the request with the same call as a finished upload, and does nothing when
    // there is no context.
    if (extensionContext)
        extensionContext->completeRequest();
}

void ShareViewController::shareButtonPressed()
{
    showUploadProgressViewController();
}

void ShareViewController::showUploadProgressViewController()
{
    // There is no model until loadAttachments has accepted a share, so pressing Share before that
    // ends in an alert.
    if (!model) {
        Log::error(QStringLiteral("No share view model"));
        showInternalError();
        return;
    }
    performSegue(uploadSegueIdentifier);
}

void ShareViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    // Anything but the progress screen gets neither model nor delegate.
    auto *progress = segue.destinationAs<UploadProgressViewController>();
    if (!progress) {
        Log::error(QStringLiteral("Incorrect view controller"));
        return;
    }
    progress->shareModel = model;
    // The delegate interface isn't a base of UIViewController, so reaching it from that pointer
    // takes a dynamic cast across the class. The result shares ownership with the pointer that
    // already holds this controller, which must therefore be owned by a shared_ptr.
    progress->uploadControllerDelegate = std::dynamic_pointer_cast<UploadControllerDelegate>(
        std::static_pointer_cast<UIViewController>(shared_from_this()));
}

void ShareViewController::onUploadCompleted()
{
    completeRequestAndDismiss();
}

// Completes the request and nothing more; no view is dismissed here. Without a context a debug
// build stops at the assertion, while a release build logs and returns.
void ShareViewController::completeRequestAndDismiss()
{
    if (!originalExtensionContext) {
        Log::error(QStringLiteral("Ombrine lost its context"));
        Q_ASSERT_X(false, "ShareViewController", "Ombrine lost its context");
        return;
    }
    originalExtensionContext->completeRequest();
}

void ShareViewController::showErrorAlert(const QString &title, const QString &message, const QString &actionTitle)
{
    // All alerts of this screen come through here, and their action ends the request, so there is
    // no going back to the sheet afterwards. The callback captures nothing and is handed the
    // screen; the static cast holds because `*this` is what was passed in.
    ErrorAlert::show(*this, title, message, actionTitle, [](UIViewController &screen) {
        static_cast<ShareViewController &>(screen).completeRequestAndDismiss();
    });
}

void ShareViewController::showHasNoNetwork()
{
    showErrorAlert(LocalizedString::Ombrine::cannotUpload(), LocalizedString::Ombrine::cannotUploadNoNetwork(),
                   LocalizedString::Ombrine::ok());
}

void ShareViewController::showMustBeLoggedIn()
{
    showErrorAlert(LocalizedString::Ombrine::cannotUpload(), LocalizedString::Ombrine::cannotUploadLogin(),
                   LocalizedString::Ombrine::ok());
}

void ShareViewController::showDialogForWebUrlSharingError()
{
    showErrorAlert(LocalizedString::Ombrine::unableToShare(),
                   LocalizedString::Ombrine::sharingLinkNotSupportedMessage(), LocalizedString::Ombrine::close());
}

void ShareViewController::showInternalError()
{
    showErrorAlert(LocalizedString::Ombrine::cannotUpload(), LocalizedString::Ombrine::cannotUploadErrorMessage(),
                   LocalizedString::Ombrine::close());
}

} // namespace Ombrine
