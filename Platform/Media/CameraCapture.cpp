/*
 * Forwards camera calls to an object made by the multimedia module and turns its callbacks into Qt
 * signals. The constructor wires the callbacks and makes the camera; without a module it stays
 * null, so the calls do nothing and isRecording() is false.
 */
#include "Platform/Media/CameraCapture.h"

#include "Platform/Media/MultimediaModule.h"

namespace Platform {

namespace {

// Empty means no forced answer, which is different from a forced false.
std::optional<bool> &availabilityOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

bool CameraCapture::isAvailable()
{
    // The forced answer affects this check alone; the constructor does not look at it.
    if (const auto forced = availabilityOverride())
        return *forced;
    Multimedia::Factory *module = multimediaModule();
    return module && module->hasCamera();
}

void CameraCapture::setAvailableForTesting(std::optional<bool> available)
{
    availabilityOverride() = available;
}

CameraCapture::CameraCapture(QObject *parent)
    : QObject(parent)
{
    Multimedia::Factory *module = multimediaModule();
    if (!module)
        return;
    Multimedia::CameraEvents events;
    // The callbacks hold a bare this, so the camera must not outlive this object, which owns it.
    events.previewFrame = [this](const QImage &frame) { emit previewFrameChanged(frame); };
    events.photoCaptured = [this](const QImage &image) { emit photoCaptured(image); };
    events.videoRecorded = [this](const QUrl &file) { emit videoRecorded(file); };
    events.failed = [this](const QString &reason) { emit failed(reason); };
    camera = module->makeCamera(std::move(events));
}

CameraCapture::~CameraCapture()
{
    // Taken down here, while what it tells on stopping still reaches this object's receivers.
    camera.reset();
}

void CameraCapture::start()
{
    if (camera)
        camera->start();
}

void CameraCapture::stop()
{
    if (camera)
        camera->stop();
}

void CameraCapture::capturePhoto()
{
    if (camera)
        camera->capturePhoto();
}

void CameraCapture::startRecording(const QString &path)
{
    if (camera)
        camera->startRecording(path);
}

void CameraCapture::stopRecording()
{
    if (camera)
        camera->stopRecording();
}

bool CameraCapture::isRecording() const
{
    return camera && camera->isRecording();
}

} // namespace Platform
