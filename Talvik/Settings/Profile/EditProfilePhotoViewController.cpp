#include "Talvik/Settings/Profile/EditProfilePhotoViewController.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/Response/User/UserSetPictureResponse.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/MediaUpload.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

UserPtr EditProfilePhotoViewController::user() const
{
    return Store::User::current();
}

void EditProfilePhotoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QScrollArea *scroll = nullptr;
    QVBoxLayout *column = LoginForm::column(view(), &scroll);
    // The picture lies behind the whole screen: the form lets it through.
    backgroundImageView = new UIImageView(UIImage(), view());
    backgroundImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    backgroundImageView->lower();
    view()->installEventFilter(this);
    view()->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget *content = column->parentWidget())
        content->setAutoFillBackground(false);

    titleLabel = new StyledLabel(LocalizedString::Invite::SignUp::profilePhoto());
    titleLabel->setTextStyle(QStringLiteral("Title1"));
    titleLabel->setWordWrap(true);
    titleLabel->setTextColor(Qt::white);
    profilePhotoImageView = new ActivityIndicatedImageView;
    profilePhotoImageView->setFixedSize(160, 160);
    profilePhotoImageView->setCornerRadius(80);
    UILayer::of(profilePhotoImageView)->setMasksToBounds(true);
    const UserPtr current = user();
    profilePhotoImageView->loadImage(current ? current->mediaKey() : std::nullopt, QStringLiteral("192s.jpg"), true,
                                     true);
    takePhotoButton = new Button;
    takePhotoButton->setTitle(LocalizedString::EditProfile::takePhoto());
    // Only a machine with a camera offers to take a photo.
    takePhotoButton->setVisible(Platform::CameraCapture::isAvailable());
    choosePhotoButton = new Button;
    choosePhotoButton->setTitle(LocalizedString::Invite::SignUp::choosePhoto());
    saveChangesButton = new Button;
    saveChangesButton->setTitle(LocalizedString::saveChanges());

    column->addWidget(titleLabel);
    column->addWidget(profilePhotoImageView, 0, Qt::AlignHCenter);
    column->addWidget(takePhotoButton);
    column->addWidget(choosePhotoButton);
    column->addStretch(1);
    column->addWidget(saveChangesButton);

    backgroundImageView->setImage(UIImage::named(Defaults::affiliate() == Affiliate::corvana
                                                     ? QStringLiteral("heart_bg_corvana")
                                                     : QStringLiteral("login_background")));

    connect(choosePhotoButton, &UIButton::clicked, this, [this] { onTapChoosePhoto(); });
    connect(takePhotoButton, &UIButton::clicked, this, [this] { onTapTakePhoto(); });
    connect(saveChangesButton, &UIButton::clicked, this, [this] { onTapSave(); });
}

bool EditProfilePhotoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && backgroundImageView)
        backgroundImageView->setGeometry(view()->rect());
    return UIViewController::eventFilter(watched, event);
}

void EditProfilePhotoViewController::onTapChoosePhoto()
{
    showGallery(false, true, std::dynamic_pointer_cast<GalleryPickerDelegate>(shared_from_this()));
}

void EditProfilePhotoViewController::onTapTakePhoto()
{
    accessCamera({QStringLiteral("public.image")});
}

void EditProfilePhotoViewController::getSelectedLibrary(GalleryPickerViewController &picker,
                                                        const std::vector<Platform::MediaAsset> &assets)
{
    if (assets.empty() || assets.front().mediaType != Platform::MediaAsset::MediaType::image)
        return;
    std::weak_ptr<UIViewController> pickerScreen = picker.weak_from_this();
    // Read upright and encoded on a worker: a large photo never holds up the window.
    ProfilePhotoFile::prepare(assets.front().url.toLocalFile(),
                              Platform::guarded(weak_from_this(), [this, pickerScreen](auto file) {
                                  // A picture that cannot be read leaves the gallery open.
                                  if (!file)
                                      return;
                                  loadNewMedia(file);
                                  if (auto open = pickerScreen.lock())
                                      open->dismiss(true);
                              }));
}

void EditProfilePhotoViewController::imagePickerController(CameraCaptureViewController &picker,
                                                           const ImagePickerInfo &info)
{
    if (MediaTypeExt::fromKUTType(info.mediaType) != MediaType::image || !info.originalImage)
        return;
    std::weak_ptr<UIViewController> camera = picker.weak_from_this();
    ProfilePhotoFile::prepare(*info.originalImage, Platform::guarded(weak_from_this(), [this, camera](auto file) {
        if (!file)
            return;
        auto open = camera.lock();
        if (!open) {
            loadNewMedia(file);
            return;
        }
        open->dismiss(true, Platform::guarded(weak_from_this(), [this, file] { loadNewMedia(file); }));
    }));
}

void EditProfilePhotoViewController::loadNewMedia(std::shared_ptr<ProfilePhotoFile> media)
{
    // The photo chosen before, if any, goes with its file.
    localMedia = std::move(media);
    loadPreview();
}

void EditProfilePhotoViewController::loadPreview()
{
    if (!localMedia)
        return;
    profilePhotoImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    // Read at the preview's size on a worker; the current photo, should it arrive only now, no longer shows.
    profilePhotoImageView->loadLocalImage(Platform::MediaAsset::file(localMedia->path()));
}

void EditProfilePhotoViewController::toggleButtons(bool enabled)
{
    for (Button *button : {choosePhotoButton, takePhotoButton, saveChangesButton})
        button->setEnabled(enabled);
    saveChangesButton->setBackground(enabled ? UIColor::brand() : QColor(Qt::gray));
}

void EditProfilePhotoViewController::onTapSave()
{
    if (!localMedia) {
        leave();
        return;
    }
    (new Banner(LocalizedString::EditProfile::photoSaving(), UIColor::bannerBlue()))->present(nullptr);
    toggleButtons(false);
    const QUrl file = QUrl::fromLocalFile(localMedia->path());
    // The upload holds the file until it has ended, also when the screen closes meanwhile; the result's banner
    // shows either way. Both outcomes let go of the one hold, so the file goes as soon as nobody needs it.
    auto uploading = std::make_shared<std::shared_ptr<ProfilePhotoFile>>(localMedia);
    const ProfilePhotoFile *sent = localMedia.get();
    auto uploaded = Platform::guarded(weak_from_this(), [this, sent] {
        // Uploaded: the prepared file is no longer needed, the preview stays.
        if (localMedia.get() == sent)
            localMedia.reset();
        toggleButtons(true);
    });
    auto failed = Platform::guarded(weak_from_this(), [this] { toggleButtons(true); });
    // The session may take long to read (the keyring may ask to be unlocked): it is read off the main thread where
    // the app does not know it yet.
    APIUserContext::read([file, uploaded, failed, uploading](std::shared_ptr<const APIUserContext> context) {
        MediaUploadRequest request(std::move(context), MediaUpload(file, MediaType::image), UploadMediaMode::silent);
        auto task = ProfileMediaUploadTask::make(
            request,
            [uploaded, uploading](const UserSetPictureResponse &) {
                uploading->reset();
                MainQueue::async([uploaded]() mutable {
                    (new Banner(LocalizedString::EditProfile::photoSave(), UIColor::bannerGreen()))->present(nullptr);
                    uploaded();
                });
            },
            [failed, uploading](const QString &error) {
                Log::error(error);
                uploading->reset();
                MainQueue::async([failed]() mutable {
                    (new Banner(LocalizedString::EditProfile::Error::photoSave()))->present(nullptr);
                    failed();
                });
            });
        MediaUploadTaskManager::profile()->enqueueTask(task);
    });
}

void EditProfilePhotoViewController::leave()
{
    if (auto *navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else
        dismiss(true);
}
