#pragma once

#include "Platform/UI/UIViewController.h"
#include "Talvik/Share/Entry/ImageCapturable.h"

#include <QStringList>

#include <memory>

class Button;

namespace Platform {
class CameraCapture;
}

// The camera screen: the camera's live picture, a button for a photo and, where videos are wanted, one that starts
// and ends a recording. What it takes goes to its delegate, which closes the screen; Cancel (or Esc) closes it
// without a result.
class CameraCaptureViewController : public UIViewController {
    Q_OBJECT
public:
    CameraCaptureViewController(QStringList mediaTypes, ImageCapturable::CameraDevice cameraDevice);
    ~CameraCaptureViewController() override;

    std::weak_ptr<ImagePickerControllerDelegate> delegate;
    const QStringList mediaTypes;
    // Desktop machines have one camera facing the person: the default camera serves both directions.
    const ImageCapturable::CameraDevice cameraDevice;

    Button *photoButton = nullptr;
    Button *videoButton = nullptr;

    // Hands a result to the delegate, as the camera does when it has one.
    void finishPicking(const ImagePickerInfo &info);

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void toggleRecording();

    Platform::CameraCapture *camera = nullptr;
};
