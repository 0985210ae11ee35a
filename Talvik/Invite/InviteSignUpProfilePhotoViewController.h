#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Entry/ImageCapturable.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

#include <QPointer>

class ActivityIndicatedImageView;
class Button;
class QScrollArea;
class StyledLabel;
class ProfilePhotoFile;
class UIImageView;

// Step 3 of the sign-up, once the account exists: an optional profile photo, taken with the camera (where the
// machine has one) or chosen from the gallery, then the flow ends. A photo that fails to upload can be tried again
// or left out.
class InviteSignUpProfilePhotoViewController : public UIViewController,
                                               public StoryboardControllerInstantiable,
                                               public ImageCapturable,
                                               public GalleryPickerDelegate,
                                               public SeguePerformable {
    Q_OBJECT
public:
    ActivityIndicatedImageView *previewImageView = nullptr;
    Button *choosePhotoButton = nullptr;
    Button *skipPhotoButton = nullptr;
    Button *takePhotoButton = nullptr;
    StyledLabel *profilePhotoLabel = nullptr;
    QPointer<UIImageView> backgroundImageView;
    StyledLabel *choosePhotoLabel = nullptr;
    // Offered once an upload has failed: ends the sign-up without the photo.
    Button *skipAfterFailureButton = nullptr;
    // The photo chosen so far, prepared as a file of its own; deleted when replaced or let go.
    std::shared_ptr<ProfilePhotoFile> localMedia;

    CameraDevice cameraDirection() const override { return CameraDevice::front; }

    void onTapChoosePhoto();
    void onTapTakePhoto();
    void onTapSkip();
    void onTapSkipAfterFailure();
    void toggleButtons(bool enabled);
    void loadNewMedia(std::shared_ptr<ProfilePhotoFile> media);

    void getSelectedLibrary(GalleryPickerViewController &picker,
                            const std::vector<Platform::MediaAsset> &assets) override;
    void imagePickerController(CameraCaptureViewController &picker, const ImagePickerInfo &info) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::shared_ptr<UIViewController> capturingController() override { return shared_from_this(); }

private:
    void loadPreview();
    void finish();
};
