/*
 * Leads a share from the entry's buttons to the composer. Camera results arrive in
 * imagePickerController and become a single item holding a local file, while gallery results
 * arrive in getSelectedLibrary and become one item per asset. Both routes end in the same segue to
 * SharePostsViewController, but in a different order: the camera is dismissed before the segue,
 * the gallery after it. A captured photo or movie must first be a file in the program's own media
 * folder, which the two helpers at the top see to.
 */
#include "Talvik/Share/Entry/ShareDecisionViewController.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/LocalMedia.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Share/Composer/SharePostCellData.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/UI/Button/Button.h"

#include <QBuffer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The camera's photo as a JPEG file of the program's own, under a name of its own.
std::optional<QString> writeCapturedPhoto(const QImage &image)
{
    // An empty result is how both helpers report failure, and the caller then leaves the camera
    // open.
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The format is named because a buffer has no file name to infer it from; 70 is the JPEG
    // quality on Qt's scale of 0 to 100. If encoding fails, no file has been written yet.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 70))
        return std::nullopt;
    return Platform::OwnedMediaFiles::write(bytes, QStringLiteral("jpg"));
}

// A movie that is not already the program's own is copied in, so the upload queue never deletes a person's file.
std::optional<QString> ownedMovie(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    // The added slash keeps a sibling folder from matching: with the folder /a/media, the path
    // /a/media2/x.mov is copied, while /a/media/x.mov is used as it stands.
    if (path.startsWith(Platform::OwnedMediaFiles::folder() + QLatin1Char('/')))
        return path;
    return Platform::OwnedMediaFiles::copy(path);
}

} // namespace

void ShareDecisionViewController::open()
{
    auto stack = ShareStoryboard::instance<ShareDecisionNavigationController>();
    const auto window = UIApplication::shared().keyWindow();
    // Without a key window or a root controller there is nothing to present from, so the call ends
    // with nothing shown.
    if (!stack || !window || !window->rootViewController())
        return;
    UIViewController &top = UIViewControllerExt::topmostViewController(*window->rootViewController());
    stack->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    top.present(stack, true);
}

void ShareDecisionViewController::loadView()
{
    auto *root = new QWidget;
    UIViewExt::setBackgroundColor(root, Qt::white);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(32, 32, 32, 48);
    column->setSpacing(16);
    // The stretch comes first and takes the spare height, which pushes the buttons to the bottom.
    column->addStretch();
    // The buttons are children of root, which deletes them with itself, so these pointers hold
    // only while the view exists.
    takePictureButton = new Button(root);
    galleryButton = new Button(root);
    cancelButton = new Button(root);
    for (Button *button : {takePictureButton, galleryButton, cancelButton})
        column->addWidget(button);
    setView(root);
}

void ShareDecisionViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    takePictureButton->setTitle(LocalizedString::Share::takePicture());
    galleryButton->setTitle(LocalizedString::Share::pickGallery());
    galleryButton->setLeadingIcon(UIImage::named(QStringLiteral("share_gallery")));
    cancelButton->setTitle(LocalizedString::cancel());
    cancelButton->changeStyleToSecondaryWithBranding();
    // Where the machine has no camera there is nothing to take a picture with.
    takePictureButton->setHidden(!Platform::CameraCapture::isAvailable());
    connect(takePictureButton, &UIButton::clicked, this, &ShareDecisionViewController::onTapCapture);
    connect(galleryButton, &UIButton::clicked, this, &ShareDecisionViewController::onTapGallery);
    connect(cancelButton, &UIButton::clicked, this, &ShareDecisionViewController::onTapCancel);
    // The shortcut belongs to the view and goes away with it; Escape takes the same path as the
    // Cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view());
    connect(escape, &QShortcut::activated, this, &ShareDecisionViewController::onTapCancel);
}

// The bar is hidden at each appearance rather than once, so it is hidden again if a screen pushed
// on the stack has shown it meanwhile.
void ShareDecisionViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (UINavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true, false);
}

void ShareDecisionViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    TopLevelPresentable::destroySafeWindow(*this);
}

void ShareDecisionViewController::onTapCapture()
{
    // The event records the choice, so it is logged before the camera opens, whether or not a
    // picture follows.
    log(AnalyticsEvent::shareSelection(AnalyticsEvent::ShareSelectionType::capture));
    accessCamera();
}

// The controller passes itself as the delegate. GalleryPickerOptions holds its delegate weakly, so
// the options do not keep this controller alive. shared_from_this requires that a shared pointer
// already owns the controller.
void ShareDecisionViewController::onTapGallery()
{
    log(AnalyticsEvent::shareSelection(AnalyticsEvent::ShareSelectionType::select));
    // Desktop files need no permission; the gallery grid is the library, and its file chooser reaches the rest.
    showGallery(true, false, std::dynamic_pointer_cast<GalleryPickerDelegate>(shared_from_this()));
}

void ShareDecisionViewController::onTapCancel()
{
    dismiss(true);
}

// The media type decides which field counts: a video needs mediaURL and an image needs
// originalImage. A type that is not recognized, or one whose field is unset, ends the call without
// dismissing the picker.
void ShareDecisionViewController::imagePickerController(CameraCaptureViewController &picker,
                                                        const ImagePickerInfo &info)
{
    const auto kind = MediaTypeExt::fromKUTType(info.mediaType);
    if (!kind)
        return;
    std::optional<QString> file;
    if (*kind == MediaType::video && info.mediaURL)
        file = ownedMovie(*info.mediaURL);
    else if (*kind == MediaType::image && info.originalImage)
        file = writeCapturedPhoto(*info.originalImage);
    // Nothing usable: the camera stays open.
    if (!file)
        return;
    const QList<SharePostCellData> captured{
        SharePostCellData(std::nullopt, std::nullopt, LocalMedia(QUrl::fromLocalFile(*file), *kind, false))};
    // The composer opens from the completion, once the camera is dismissed. The list is captured
    // by value because the local one is gone by then, and the weak pointer keeps the pending
    // callback from prolonging this controller's life.
    picker.dismiss(true, Platform::guarded(weak_from_this(), [this, captured] {
                       performUnguardedSegue<SharePostsViewController>(*this, captured);
                   }));
}

void ShareDecisionViewController::getSelectedLibrary(GalleryPickerViewController &picker,
                                                     const std::vector<Platform::MediaAsset> &assets)
{
    // Items keep the order of the assets, which for a multiple selection is the order of choosing.
    // A library asset fills the first slot of the cell data, where a capture fills the third.
    QList<SharePostCellData> items;
    for (const Platform::MediaAsset &asset : assets)
        items << SharePostCellData(asset, std::nullopt, std::nullopt);
    performUnguardedSegue<SharePostsViewController>(*this, items);
    picker.dismiss(true);
}
