#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class CameraCaptureViewController;
class GalleryPickerDelegate;
class UIViewController;

// What the camera hands back: the kind as a type identifier ("public.image", "public.movie"), and the photo or the
// recorded movie file.
struct ImagePickerInfo {
    std::optional<QString> mediaType;
    std::optional<QImage> originalImage;
    std::optional<QUrl> mediaURL;
};

// Receives the camera's result; the camera stays open until its receiver closes it.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController(CameraCaptureViewController &picker, const ImagePickerInfo &info) = 0;
};

// The camera and the gallery of a screen that takes photos: the share entry and the profile-photo screens.
class ImageCapturable : public ImagePickerControllerDelegate {
public:
    enum class CameraDevice { rear, front };

    static QStringList defaultMediaTypes();

    virtual CameraDevice cameraDirection() const = 0;

    // The camera, when the machine has one (desktop cameras need no permission); nothing otherwise.
    void accessCamera(const QStringList &forMedia = defaultMediaTypes());
    // Opens the capture screen over the adopter on a later turn of the main queue.
    void showCamera(const QStringList &mediaTypes = defaultMediaTypes());
    // Opens the gallery picker over everything; returns at once.
    static void showGallery(bool isMultiSelect, bool isImageOnly, const std::weak_ptr<GalleryPickerDelegate> &delegate);

protected:
    // The adopter as the screen that presents the camera.
    virtual std::shared_ptr<UIViewController> capturingController() = 0;
};
