#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Share/Entry/ImageCapturable.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

class Button;

// The share tab's choice: take a photo or video, pick from the gallery, or cancel. What is taken or picked opens
// the composer. Take a Picture shows only where the machine has a camera.
class ShareDecisionViewController : public UIViewController,
                                    public StoryboardControllerInstantiable,
                                    public ImageCapturable,
                                    public GalleryPickerDelegate,
                                    public SeguePerformable {
    Q_OBJECT
public:
    // Shows the entry in its navigation stack over whatever is on top of the key window.
    static void open();

    Button *takePictureButton = nullptr;
    Button *galleryButton = nullptr;
    Button *cancelButton = nullptr;

    CameraDevice cameraDirection() const override { return CameraDevice::rear; }

    void onTapCapture();
    void onTapGallery();
    void onTapCancel();

    void imagePickerController(CameraCaptureViewController &picker, const ImagePickerInfo &info) override;
    void getSelectedLibrary(GalleryPickerViewController &picker,
                            const std::vector<Platform::MediaAsset> &assets) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<UIViewController> capturingController() override { return shared_from_this(); }
};

// The entry's navigation stack, whose bar the entry hides; the composer is pushed onto it.
class ShareDecisionNavigationController : public UINavigationController, public StoryboardControllerInstantiable {
    Q_OBJECT
};
