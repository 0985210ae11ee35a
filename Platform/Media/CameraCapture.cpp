#include "Platform/Media/CameraCapture.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>

namespace Platform {

namespace {

std::optional<bool> &availabilityOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

struct CameraCapture::Session {
    QMediaCaptureSession capture;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QImageCapture> image;
    std::unique_ptr<QMediaRecorder> recorder;
};

bool CameraCapture::isAvailable()
{
    if (const auto forced = availabilityOverride())
        return *forced;
    return !QMediaDevices::videoInputs().isEmpty();
}

void CameraCapture::setAvailableForTesting(std::optional<bool> available)
{
    availabilityOverride() = available;
}

CameraCapture::CameraCapture(QObject *parent)
    : QObject(parent)
    , session(std::make_unique<Session>())
{
}

CameraCapture::~CameraCapture()
{
    stop();
}

void CameraCapture::start(QVideoSink *preview)
{
    if (session->camera)
        return;
    session->camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    session->image = std::make_unique<QImageCapture>();
    session->recorder = std::make_unique<QMediaRecorder>();
    session->capture.setCamera(session->camera.get());
    session->capture.setImageCapture(session->image.get());
    session->capture.setRecorder(session->recorder.get());
    session->capture.setVideoSink(preview);
    connect(session->image.get(), &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { emit photoCaptured(image); });
    connect(session->image.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &reason) { emit failed(reason); });
    connect(session->recorder.get(), &QMediaRecorder::recorderStateChanged, this,
            [this](QMediaRecorder::RecorderState state) {
                if (state == QMediaRecorder::StoppedState && !session->recorder->actualLocation().isEmpty())
                    emit videoRecorded(session->recorder->actualLocation());
            });
    connect(session->recorder.get(), &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString &reason) { emit failed(reason); });
    connect(session->camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &reason) { emit failed(reason); });
    session->camera->start();
}

void CameraCapture::stop()
{
    if (!session->camera)
        return;
    if (isRecording())
        session->recorder->stop();
    session->camera->stop();
    session->capture.setVideoSink(nullptr);
    session->camera.reset();
}

void CameraCapture::capturePhoto()
{
    // Captured into memory only: the caller writes the file it wants.
    if (session->image && session->image->isReadyForCapture())
        session->image->capture();
}

void CameraCapture::startRecording(const QString &path)
{
    if (!session->recorder || isRecording())
        return;
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    session->recorder->setMediaFormat(format);
    session->recorder->setQuality(QMediaRecorder::HighQuality);
    session->recorder->setOutputLocation(QUrl::fromLocalFile(path));
    session->recorder->record();
}

void CameraCapture::stopRecording()
{
    if (isRecording())
        session->recorder->stop();
}

bool CameraCapture::isRecording() const
{
    return session->recorder && session->recorder->recorderState() == QMediaRecorder::RecordingState;
}

} // namespace Platform
