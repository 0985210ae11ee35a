/*
 * Gets a profile photo from the gallery or the camera, has it prepared as a file and uploads that
 * file on request. Both sources end in loadNewMedia(), which the concrete screen implements, and
 * the upload takes its file from localMedia. Work that finishes later comes back through guarded
 * callbacks, so it reaches the screen only while that still exists. The picker and camera screens
 * are held weakly, since the user may close them before the photo is ready.
 */
#include "Talvik/UI/Image/ProfilePhotoPickingViewController.h"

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
#include "Platform/Media/MediaAsset.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *ProfilePhotoPickingViewController::makePhotoForm()
{
    QScrollArea *scroll = nullptr;
    // The scroll area comes back through the second argument; its viewport is needed below to make
    // the form see-through.
    QVBoxLayout *column = LoginForm::column(view(), &scroll);
    // The picture lies behind the whole screen: the form lets it through.
    backgroundImageView = new UIImageView(UIImage(), view());
    backgroundImageView->setContentMode(UIImageView::ContentMode::scaleAspectFill);
    backgroundImageView->lower();
    backgroundImageView->setImage(UIImage::named(Defaults::affiliate() == Affiliate::corvana
                                                     ? QStringLiteral("heart_bg_corvana")
                                                     : QStringLiteral("login_background")));
    // The picture is in no layout, so the filter is what gives it the size of the view at each
    // resize.
    view()->installEventFilter(this);
    view()->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea turns background filling on for the widget it is given, so this has to follow
    // the building of the column. A layout not installed in a widget has no parent widget, hence
    // the check.
    if (QWidget *content = column->parentWidget())
        content->setAutoFillBackground(false);

    takePhotoButton = new Button;
    takePhotoButton->setTitle(LocalizedString::EditProfile::takePhoto());
    // Only a machine with a camera offers to take a photo.
    takePhotoButton->setVisible(Platform::CameraCapture::isAvailable());
    choosePhotoButton = new Button;
    choosePhotoButton->setTitle(LocalizedString::Invite::SignUp::choosePhoto());
    connect(choosePhotoButton, &UIButton::clicked, this, [this] { onTapChoosePhoto(); });
    connect(takePhotoButton, &UIButton::clicked, this, [this] { onTapTakePhoto(); });
    // The buttons are made and connected but not yet placed in the column; that is left to the
    // caller.
    return column;
}

bool ProfilePhotoPickingViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The picture pointer is a QPointer and turns null once the picture is deleted, so a late
    // resize does nothing here. The event is passed on to the base class either way.
    if (watched == view() && event->type() == QEvent::Resize && backgroundImageView)
        backgroundImageView->setGeometry(view()->rect());
    return UIViewController::eventFilter(watched, event);
}

void ProfilePhotoPickingViewController::onTapChoosePhoto()
{
    // shared_from_this() gives a pointer to the controller base, and the delegate is another base
    // of the same object, so only a dynamic cast gets across. The screen must be owned by a
    // shared_ptr when this runs.
    showGallery(false, true, std::dynamic_pointer_cast<GalleryPickerDelegate>(shared_from_this()));
}

void ProfilePhotoPickingViewController::onTapTakePhoto()
{
    // Only still pictures are asked for, matching the media type check in imagePickerController().
    accessCamera({QStringLiteral("public.image")});
}

void ProfilePhotoPickingViewController::getSelectedLibrary(GalleryPickerViewController &picker,
                                                           const std::vector<Platform::MediaAsset> &assets)
{
    // Only the first asset counts. An empty choice or a first asset that is no image changes
    // nothing and leaves the gallery as it is.
    if (assets.empty() || assets.front().mediaType != Platform::MediaAsset::MediaType::image)
        return;
    std::weak_ptr<UIViewController> pickerScreen = picker.weak_from_this();
    // Read upright and encoded on a worker: a large photo never holds up the window.
    ProfilePhotoFile::prepare(assets.front().url.toLocalFile(),
                              Platform::guarded(weak_from_this(), [this, pickerScreen](auto file) {
                                  // A picture that cannot be read leaves the gallery open.
                                  if (!file)
                                      return;
                                  // The photo is handed over first and the gallery closed after
                                  // it; a gallery that is already gone needs no closing.
                                  loadNewMedia(file);
                                  if (auto open = pickerScreen.lock())
                                      open->dismiss(true);
                              }));
}

void ProfilePhotoPickingViewController::imagePickerController(CameraCaptureViewController &picker,
                                                              const ImagePickerInfo &info)
{
    // Anything but an image with its picture present is ignored, so the optional can be read
    // below.
    if (MediaTypeExt::fromKUTType(info.mediaType) != MediaType::image || !info.originalImage)
        return;
    std::weak_ptr<UIViewController> camera = picker.weak_from_this();
    ProfilePhotoFile::prepare(*info.originalImage, Platform::guarded(weak_from_this(), [this, camera](auto file) {
        if (!file)
            return;
        auto open = camera.lock();
        // With the camera screen already gone there is no dismissal to wait for, so the photo is
        // handed over at once.
        if (!open) {
            loadNewMedia(file);
            return;
        }
        // Here the photo is handed over from the dismissal's completion. That completion is
        // guarded again because this screen may itself go away while the camera closes; the
        // captured file pointer keeps the file alive until then.
        open->dismiss(true, Platform::guarded(weak_from_this(), [this, file] { loadNewMedia(file); }));
    }));
}

void ProfilePhotoPickingViewController::uploadPhoto(std::function<void()> uploaded, std::function<void()> failed,
                                                    const QString &savedText)
{
    (new Banner(LocalizedString::EditProfile::photoSaving(), UIColor::bannerBlue()))->present(nullptr);
    // Precondition: localMedia holds a prepared photo, since its path is read here.
    const QUrl file = QUrl::fromLocalFile(localMedia->path());
    // One hold on the file for the upload; both outcomes let go of it, so the file goes as soon as nobody needs it.
    auto uploading = std::make_shared<std::shared_ptr<ProfilePhotoFile>>(localMedia);
    // Only the screen's own callbacks are guarded. The banners are shown outside them, so the user
    // learns the result even after leaving the screen.
    auto done = Platform::guarded(weak_from_this(), [uploaded = std::move(uploaded)] { uploaded(); });
    auto refused = Platform::guarded(weak_from_this(), [failed = std::move(failed)] { failed(); });
    // The session may take long to read (the keyring may ask to be unlocked): it is read off the main thread where
    // the app does not know it yet.
    APIUserContext::read([file, done, refused, uploading, savedText](std::shared_ptr<const APIUserContext> context) {
        MediaUploadRequest request(std::move(context), MediaUpload(file, MediaType::image), UploadMediaMode::silent);
        auto task = ProfileMediaUploadTask::make(
            request,
            [done, uploading, savedText](const UserSetPictureResponse &) {
                uploading->reset();
                // The banner and the screen's callback belong to the main thread, so both outcomes
                // go there first; the hold on the file needs no such hop and is dropped before it.
                MainQueue::async([done, savedText]() mutable {
                    if (!savedText.isEmpty())
                        (new Banner(savedText, UIColor::bannerGreen()))->present(nullptr);
                    done();
                });
            },
            [refused, uploading](const QString &error) {
                Log::error(error);
                uploading->reset();
                MainQueue::async([refused]() mutable {
                    (new Banner(LocalizedString::EditProfile::Error::photoSave()))->present(nullptr);
                    refused();
                });
            });
        MediaUploadTaskManager::profile()->enqueueTask(task);
    });
}
