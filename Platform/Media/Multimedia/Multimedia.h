#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;

// Players and the camera run on Qt Multimedia, which lives in a module of its own, loaded on the first player or
// camera: Qt Multimedia and the sound and codec libraries it brings then cost nothing to a start that plays nothing.
// The module is a Qt plug-in whose object offers Factory; everything here is inline and reports through callbacks, so
// that the module needs no symbol of the program.
namespace Platform::Multimedia {

enum class PlaybackState { stopped, playing, paused };

// What a player tells, on the main thread, as it happens. Unset callbacks are not called.
struct PlayerEvents {
    std::function<void(PlaybackState)> playbackStateChanged;
    std::function<void(qint64 milliseconds)> positionChanged;
    std::function<void(qint64 milliseconds)> durationChanged;
    std::function<void()> endOfMedia;
    std::function<void(const QString &reason)> failed;
    // Set only where the picture is shown: each new frame of the video.
    std::function<void(const QImage &frame)> videoFrame;
};

// Plays on a thread of its own, so that nothing the media back end waits for (a file, a download) holds up the main
// thread: each call hands its work over and returns, and what the player says comes back on the main thread. Its
// state is the one it was last told, until the player says otherwise.
class Player {
public:
    // Lets go at once; the player's thread ends on its own once the back end has let go of the source.
    virtual ~Player() = default;
    // With a stream, the player reads the media from it (from the player's threads) and the link only names it.
    virtual void setSource(const QUrl &url, std::shared_ptr<QIODevice> stream) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual PlaybackState playbackState() const = 0;
    // Empty while nothing went wrong.
    virtual QString errorString() const = 0;
    virtual bool hasError() const = 0;
    // The sound goes to an output only where the machine has a sound device: without one the media back end would
    // write to a sink that was never opened and crash, so the player then plays silently.
    virtual bool hasAudioOutput() const = 0;
    // False while an output exists whose device has gone.
    virtual bool hasAudioDevice() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

struct CameraEvents {
    std::function<void(const QImage &frame)> previewFrame;
    std::function<void(const QImage &image)> photoCaptured;
    std::function<void(const QUrl &file)> videoRecorded;
    std::function<void(const QString &reason)> failed;
};

// The machine's default camera.
class Camera {
public:
    virtual ~Camera() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void capturePhoto() = 0;
    virtual void startRecording(const QString &path) = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;
};

// The module's one object offers it, and lives as long as the program.
class Factory {
public:
    virtual ~Factory() = default;
    virtual std::unique_ptr<Player> makePlayer(PlayerEvents events) = 0;
    virtual bool hasCamera() = 0;
    virtual std::unique_ptr<Camera> makeCamera(CameraEvents events) = 0;
};

} // namespace Platform::Multimedia

#define PLATFORM_MULTIMEDIA_FACTORY_IID "platform.Multimedia.Factory/1"
Q_DECLARE_INTERFACE(Platform::Multimedia::Factory, PLATFORM_MULTIMEDIA_FACTORY_IID)
