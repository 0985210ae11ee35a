/*
 * Opens the camera or the gallery for a screen that adopts this interface. accessCamera goes on to
 * showCamera only if a camera is available, and showCamera queues the presentation; showGallery
 * needs no adopter and goes straight to the gallery's storyboard.
 */
#include "Talvik/Share/Entry/ImageCapturable.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Media/CameraCapture.h"
#include "Talvik/Share/Entry/CameraCaptureViewController.h"
#include "Talvik/Share/GalleryPicker/GalleryPickerViewController.h"

QStringList ImageCapturable::defaultMediaTypes()
{
    return {QStringLiteral("public.image"), QStringLiteral("public.movie")};
}

void ImageCapturable::accessCamera(const QStringList &forMedia)
{
    if (Platform::CameraCapture::isAvailable())
        showCamera(forMedia);
}

void ImageCapturable::showCamera(const QStringList &mediaTypes)
{
    const std::shared_ptr<UIViewController> adopter = capturingController();
    UIViewController *screen = adopter.get();
    // Asked before queueing, so the block needs no pointer to this object; its raw screen pointer
    // relies on the guard around the adopter.
    const CameraDevice direction = cameraDirection();
    MainQueue::async(Platform::guarded(adopter, [screen, mediaTypes, direction] {
        auto camera = std::make_shared<CameraCaptureViewController>(mediaTypes, direction);
        // The adopter must also be an ImagePickerControllerDelegate: if the cast gives null,
        // results reach nobody.
        camera->delegate = std::dynamic_pointer_cast<ImagePickerControllerDelegate>(screen->shared_from_this());
        camera->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
        screen->present(camera, true);
    }));
}

void ImageCapturable::showGallery(bool isMultiSelect, bool isImageOnly,
                                  const std::weak_ptr<GalleryPickerDelegate> &delegate)
{
    GalleryPickerStoryboard::present(GalleryPickerOptions{isImageOnly, isMultiSelect, delegate});
}
