#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QVideoSink;

namespace Platform {

// The machine's camera for photos and short videos. Desktop cameras need no permission; a machine without one
// offers no capture at all.
class CameraCapture : public QObject {
    Q_OBJECT
public:
    // Whether the machine has a camera; tests may say either way.
    static bool isAvailable();
    static void setAvailableForTesting(std::optional<bool> available);

    explicit CameraCapture(QObject *parent = nullptr);
    ~CameraCapture() override;

    // Shows the camera's picture in the sink and gets ready to capture.
    void start(QVideoSink *preview);
    void stop();

    void capturePhoto();
    // Records into the file (its extension names the container) until stopRecording().
    void startRecording(const QString &path);
    void stopRecording();
    bool isRecording() const;

signals:
    void photoCaptured(const QImage &image);
    void videoRecorded(const QUrl &file);
    void failed(const QString &reason);

private:
    struct Session;
    std::unique_ptr<Session> session;
};

} // namespace Platform
