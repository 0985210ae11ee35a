#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace Platform {

namespace Multimedia {
class Camera;
}

// The machine's camera for photos and short videos. Desktop cameras need no permission; a machine without one
// offers no capture at all. Qt Multimedia drives it from its own module, loaded on the first look for a camera:
// where the module cannot load, the machine counts as having none.
class CameraCapture : public QObject {
    Q_OBJECT
public:
    // Whether the machine has a camera; tests may say either way.
    static bool isAvailable();
    static void setAvailableForTesting(std::optional<bool> available);

    explicit CameraCapture(QObject *parent = nullptr);
    ~CameraCapture() override;

    // Shows the camera's picture through previewFrameChanged and gets ready to capture.
    void start();
    void stop();

    void capturePhoto();
    // Records into the file (its extension names the container) until stopRecording().
    void startRecording(const QString &path);
    void stopRecording();
    bool isRecording() const;

signals:
    void previewFrameChanged(const QImage &frame);
    void photoCaptured(const QImage &image);
    void videoRecorded(const QUrl &file);
    void failed(const QString &reason);

private:
    std::unique_ptr<Multimedia::Camera> camera;
};

} // namespace Platform
