#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/Response/User/UserSetPictureResponse.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Log/Log.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/MediaUpload.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Invite/InviteSignUpNavigationController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QEvent>
#include <QImage>
#include <QScrollArea>
#include <QVBoxLayout>

void InviteSignUpProfilePhotoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QScrollArea *scroll = nullptr;
    QVBoxLayout *column = LoginForm::column(view(), &scroll);
    // The picture lies behind the whole step: the form lets it through.
    backgroundImageView = new UIImageView(UIImage(), view());
    backgroundImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    backgroundImageView->lower();
    view()->installEventFilter(this);
    view()->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget *content = column->parentWidget())
        content->setAutoFillBackground(false);

    profilePhotoLabel = new StyledLabel(LocalizedString::Invite::SignUp::profilePhoto());
    profilePhotoLabel->setTextStyle(QStringLiteral("Title1"));
    profilePhotoLabel->setWordWrap(true);
    previewImageView = new ActivityIndicatedImageView;
    previewImageView->setImage(UIImage::named(QStringLiteral("profile_photo_default")));
    previewImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    previewImageView->setFixedSize(160, 160);
    previewImageView->setCornerRadius(80);
    choosePhotoLabel = new StyledLabel(LocalizedString::Invite::SignUp::choosePhoto());
    choosePhotoLabel->setTextStyle(QStringLiteral("Body"));
    choosePhotoLabel->setWordWrap(true);
    // Light on the dark picture behind them.
    profilePhotoLabel->setTextColor(Qt::white);
    choosePhotoLabel->setTextColor(Qt::white);
    choosePhotoButton = new Button;
    choosePhotoButton->setTitle(LocalizedString::Invite::SignUp::choosePhoto());
    takePhotoButton = new Button;
    takePhotoButton->setTitle(LocalizedString::EditProfile::takePhoto());
    // Only a machine with a camera offers to take a photo.
    takePhotoButton->setVisible(Platform::CameraCapture::isAvailable());
    skipPhotoButton = new Button;
    skipPhotoButton->setTitle(LocalizedString::Invite::SignUp::skip());
    skipAfterFailureButton = new Button;
    skipAfterFailureButton->setTitle(LocalizedString::Invite::SignUp::skip());
    skipAfterFailureButton->changeStyleToSecondaryWithBranding();
    skipAfterFailureButton->setVisible(false);

    column->addWidget(profilePhotoLabel);
    column->addWidget(previewImageView, 0, Qt::AlignHCenter);
    column->addWidget(LoginForm::centredText(choosePhotoLabel));
    column->addWidget(choosePhotoButton);
    column->addWidget(takePhotoButton);
    column->addStretch(1);
    column->addWidget(skipPhotoButton);
    column->addWidget(skipAfterFailureButton);

    // The account exists now: there is no way back to the step that made it.
    navigationItem().setHidesBackButton(true);
    backgroundImageView->setImage(UIImage::named(Defaults::affiliate() == Affiliate::corvana
                                                     ? QStringLiteral("heart_bg_corvana")
                                                     : QStringLiteral("login_background")));

    connect(choosePhotoButton, &UIButton::clicked, this, [this] { onTapChoosePhoto(); });
    connect(takePhotoButton, &UIButton::clicked, this, [this] { onTapTakePhoto(); });
    connect(skipPhotoButton, &UIButton::clicked, this, [this] { onTapSkip(); });
    connect(skipAfterFailureButton, &UIButton::clicked, this, [this] { onTapSkipAfterFailure(); });
}

bool InviteSignUpProfilePhotoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && backgroundImageView)
        backgroundImageView->setGeometry(view()->rect());
    return UIViewController::eventFilter(watched, event);
}

void InviteSignUpProfilePhotoViewController::onTapChoosePhoto()
{
    showGallery(false, true, std::dynamic_pointer_cast<GalleryPickerDelegate>(shared_from_this()));
}

void InviteSignUpProfilePhotoViewController::onTapTakePhoto()
{
    accessCamera({QStringLiteral("public.image")});
}

void InviteSignUpProfilePhotoViewController::getSelectedLibrary(GalleryPickerViewController &picker,
                                                                const std::vector<Platform::MediaAsset> &assets)
{
    if (assets.empty() || assets.front().mediaType != Platform::MediaAsset::MediaType::image)
        return;
    std::weak_ptr<UIViewController> pickerScreen = picker.weak_from_this();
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

void InviteSignUpProfilePhotoViewController::imagePickerController(CameraCaptureViewController &picker,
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

void InviteSignUpProfilePhotoViewController::loadNewMedia(std::shared_ptr<ProfilePhotoFile> media)
{
    localMedia = std::move(media);
    loadPreview();
    choosePhotoButton->changeStyleToSecondaryWithBranding();
    choosePhotoButton->setTitle(LocalizedString::Invite::SignUp::chooseDifferentPhoto());
    takePhotoButton->changeStyleToSecondaryWithBranding();
    takePhotoButton->setTitle(LocalizedString::Invite::SignUp::takeDifferentPhoto());
    skipPhotoButton->setTitle(LocalizedString::Invite::SignUp::finishSetUp());
}

void InviteSignUpProfilePhotoViewController::loadPreview()
{
    if (!localMedia)
        return;
    previewImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    const QImage image(localMedia->path());
    previewImageView->set(image.isNull() ? UIImage() : UIImage(image), true);
}

void InviteSignUpProfilePhotoViewController::toggleButtons(bool enabled)
{
    for (Button *button : {choosePhotoButton, takePhotoButton, skipPhotoButton, skipAfterFailureButton})
        button->setEnabled(enabled);
    skipPhotoButton->setBackground(enabled ? UIColor::brand() : QColor(Qt::gray));
}

void InviteSignUpProfilePhotoViewController::onTapSkip()
{
    if (!localMedia) {
        finish();
        return;
    }
    (new Banner(LocalizedString::EditProfile::photoSaving(), UIColor::bannerBlue()))->present(nullptr);
    toggleButtons(false);
    const QUrl file = QUrl::fromLocalFile(localMedia->path());
    // The file stays until the upload has ended, whatever happens to the step meanwhile.
    std::shared_ptr<ProfilePhotoFile> uploading = localMedia;
    auto uploaded = Platform::guarded(weak_from_this(), [this] { finish(); });
    auto failed = Platform::guarded(weak_from_this(), [this] {
        (new Banner(LocalizedString::EditProfile::Error::photoSave()))->present(nullptr);
        toggleButtons(true);
        skipAfterFailureButton->setVisible(true);
    });
    // The session may take long to read (the keyring may ask to be unlocked): it is read off the main thread where
    // the app does not know it yet.
    APIUserContext::read([file, uploaded, failed, uploading](std::shared_ptr<const APIUserContext> context) {
        MediaUploadRequest request(std::move(context), MediaUpload(file, MediaType::image), UploadMediaMode::silent);
        auto task = ProfileMediaUploadTask::make(
            request, [uploaded, uploading](const UserSetPictureResponse &) mutable { MainQueue::async(uploaded); },
            [failed, uploading](const QString &error) mutable {
                Log::error(error);
                MainQueue::async(failed);
            });
        MediaUploadTaskManager::profile()->enqueueTask(task);
    });
}

void InviteSignUpProfilePhotoViewController::onTapSkipAfterFailure()
{
    localMedia.reset();
    finish();
}

void InviteSignUpProfilePhotoViewController::finish()
{
    performUnguardedSegue<InviteSignUpNavigationController>(*this);
}
