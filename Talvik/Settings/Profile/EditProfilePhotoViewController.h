#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Entry/ImageCapturable.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

#include <QPointer>

#include <memory>

class ActivityIndicatedImageView;
class Button;
class ProfilePhotoFile;
class StyledLabel;
class UIImageView;

// The relative replaces their own profile photo: the current one shows over the branded background; Take a Photo
// (where the machine has a camera) or Choose a Photo prepares a new one as a file of its own and shows it; Save
// Changes uploads it. The prepared file goes once it is uploaded, replaced, or the screen closes without it.
class EditProfilePhotoViewController : public UIViewController,
                                       public StoryboardControllerInstantiable,
                                       public ImageCapturable,
                                       public GalleryPickerDelegate {
    Q_OBJECT
public:
    StyledLabel *titleLabel = nullptr;
    ActivityIndicatedImageView *profilePhotoImageView = nullptr;
    Button *saveChangesButton = nullptr;
    Button *takePhotoButton = nullptr;
    QPointer<UIImageView> backgroundImageView;
    Button *choosePhotoButton = nullptr;
    // The prepared photo, until it is uploaded.
    std::shared_ptr<ProfilePhotoFile> localMedia;

    UserPtr user() const;
    CameraDevice cameraDirection() const override { return CameraDevice::front; }

    void onTapChoosePhoto();
    void onTapTakePhoto();
    void onTapSave();
    void toggleButtons(bool enabled);

    void getSelectedLibrary(GalleryPickerViewController &picker,
                            const std::vector<Platform::MediaAsset> &assets) override;
    void imagePickerController(CameraCaptureViewController &picker, const ImagePickerInfo &info) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::shared_ptr<UIViewController> capturingController() override { return shared_from_this(); }

private:
    void loadNewMedia(std::shared_ptr<ProfilePhotoFile> media);
    void loadPreview();
    void leave();
};
