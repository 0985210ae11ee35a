#pragma once

#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Entry/ImageCapturable.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class Button;
class ProfilePhotoFile;
class QVBoxLayout;
class UIImageView;

// A screen on which the relative gets a new profile photo over the branded background: Take a Photo (where the
// machine has a camera) or Choose a Photo prepares the picture as a file of its own, which the screen shows and
// uploads when asked. The prepared file goes once it is uploaded, replaced, or the screen lets go of it.
class ProfilePhotoPickingViewController : public UIViewController,
                                          public StoryboardControllerInstantiable,
                                          public ImageCapturable,
                                          public GalleryPickerDelegate {
    Q_OBJECT
public:
    QPointer<UIImageView> backgroundImageView;
    Button *takePhotoButton = nullptr;
    Button *choosePhotoButton = nullptr;
    // The prepared photo, until it is uploaded.
    std::shared_ptr<ProfilePhotoFile> localMedia;

    CameraDevice cameraDirection() const override { return CameraDevice::front; }

    void onTapChoosePhoto();
    void onTapTakePhoto();

    void getSelectedLibrary(GalleryPickerViewController &picker,
                            const std::vector<Platform::MediaAsset> &assets) override;
    void imagePickerController(CameraCaptureViewController &picker, const ImagePickerInfo &info) override;

protected:
    // Lays the branded picture behind the whole screen, makes the two photo buttons, and gives the column the
    // screen's form goes in.
    QVBoxLayout *makePhotoForm();
    // A newly prepared photo replaces the one before, whose file goes with it.
    virtual void loadNewMedia(std::shared_ptr<ProfilePhotoFile> media) = 0;
    // Uploads the prepared photo as the own profile picture, with the "saving" banner at once, then the error
    // banner or the given saved text (none when empty), also when the screen has closed meanwhile. The file stays
    // until the upload has ended; the outcomes reach the screen only while it exists.
    void uploadPhoto(std::function<void()> uploaded, std::function<void()> failed, const QString &savedText = {});

    bool eventFilter(QObject *watched, QEvent *event) override;
    std::shared_ptr<UIViewController> capturingController() override { return shared_from_this(); }
};
