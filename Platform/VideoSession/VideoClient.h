#pragma once

#include "Platform/VideoSession/VideoPicture.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// The video client of a call: sessions in a media room, one publisher of the local camera and microphone, and one
// subscriber per remote stream. Every event reaches its delegate on the main thread, never from inside the call that
// caused it. A client holds no process-wide state, so two clients (the app and a scripted peer) share a process.

struct VideoError {
    // A connected session whose media server went away or forgot it: the call cannot go on.
    static constexpr int connectionDropped = 1022;

    int code = 0;
    QString description;
};

enum class VideoCameraPosition { unspecified, front, back };

enum class VideoConnectionStatus { notConnected, connecting, connected, disconnecting, failed };

// One participant's link to a session.
struct VideoConnection {
    QString connectionId;
    QString data;
};
using VideoConnectionRef = std::shared_ptr<const VideoConnection>;

// One participant's published media.
struct VideoStream {
    QString streamId;
    VideoConnectionRef connection;
    QString name;
    bool hasAudio = false;
    bool hasVideo = false;
};
using VideoStreamRef = std::shared_ptr<const VideoStream>;

class VideoSession;
class VideoSubscriber;

// Reason codes of the subscriber's video events; they are passed on as integers.
enum class VideoReason : int { publisherPropertyChanged = 1, subscriberPropertyChanged = 2, qualityChanged = 3 };

class VideoSessionDelegate {
public:
    virtual ~VideoSessionDelegate() = default;
    virtual void sessionDidConnect(VideoSession &session) = 0;
    virtual void sessionDidDisconnect(VideoSession &session) = 0;
    virtual void sessionDidFail(VideoSession &session, const VideoError &error) = 0;
    virtual void sessionConnectionCreated(VideoSession &session, const VideoConnectionRef &connection) = 0;
    virtual void sessionConnectionDestroyed(VideoSession &session, const VideoConnectionRef &connection) = 0;
    virtual void sessionStreamCreated(VideoSession &session, const VideoStreamRef &stream) = 0;
    virtual void sessionStreamDestroyed(VideoSession &session, const VideoStreamRef &stream) = 0;
    virtual void sessionArchiveStarted(VideoSession &session, const QString &archiveId,
                                       const std::optional<QString> &name) = 0;
    virtual void sessionArchiveStopped(VideoSession &session, const QString &archiveId) = 0;
    virtual void sessionReceivedSignal(VideoSession &session, const std::optional<QString> &type,
                                       const VideoConnectionRef &from, const std::optional<QString> &data) = 0;
};

class VideoSubscriberDelegate {
public:
    virtual ~VideoSubscriberDelegate() = default;
    virtual void subscriberDidConnect(VideoSubscriber &subscriber) = 0;
    virtual void subscriberDidFail(VideoSubscriber &subscriber, const VideoError &error) = 0;
    virtual void subscriberVideoDisabled(VideoSubscriber &subscriber, int reason) = 0;
    virtual void subscriberVideoEnabled(VideoSubscriber &subscriber, int reason) = 0;
    virtual void subscriberVideoDisableWarning(VideoSubscriber &subscriber) = 0;
};

// The local camera and microphone. Without a camera (or while the cameras may not be used) it sends a generated
// picture, plain black; without an audio device a generated sound (silence, or a tone when asked for).
class VideoPublisher {
public:
    virtual ~VideoPublisher() = default;
    virtual bool publishAudio() const = 0;
    virtual void setPublishAudio(bool on) = 0;
    virtual bool publishVideo() const = 0;
    virtual void setPublishVideo(bool on) = 0;
    virtual VideoCameraPosition cameraPosition() const = 0;
    // Sends the camera that looks that way, where cameras say where they look.
    virtual void setCameraPosition(VideoCameraPosition position) = 0;
    // The cameras there are to send, whether any of them says where it looks, and, where none does, a step to the
    // next one (the position flips with it).
    virtual int cameraCount() const { return 0; }
    virtual bool camerasHavePositions() const { return false; }
    virtual void stepCamera() { }
    // Called on the main thread when a camera came or went; it replaces the one before.
    virtual void setCamerasChanged(std::function<void()> changed) { (void)changed; }
    // The last picture sent, for the local preview (it may be smaller than what is sent); null before the first.
    virtual QImage latestFrame() const = 0;
    // As the subscriber's: the same picture not yet in colours, while a frame listener is set.
    virtual std::shared_ptr<const VideoPicture> latestPicture() const { return nullptr; }
    // Called on the main thread when a newer picture is there, so that a view paints it at once instead of looking
    // on a timer; it replaces the one before (none stops the calls).
    virtual void setFrameListener(std::function<void()> listener) = 0;
    // The box, in pixels, that a view shows the pictures in: later pictures may come fitted into it (aspect ratio
    // kept), so that the view paints them without scaling. Empty: no box.
    virtual void setFrameBox(QSize box) { (void)box; }
};

class VideoSubscriber {
public:
    virtual ~VideoSubscriber() = default;
    virtual VideoStreamRef stream() const = 0;
    // The newest decoded picture; views take this one and skip any they missed. Null before the first.
    virtual QImage latestFrame() const = 0;
    // The same picture not yet in colours, where the client keeps it so while a frame listener is set: a view turns
    // it into colours as it paints it. None: the client offers latestFrame() alone.
    virtual std::shared_ptr<const VideoPicture> latestPicture() const { return nullptr; }
    // As the publisher's: called on the main thread when a newer picture is there.
    virtual void setFrameListener(std::function<void()> listener) = 0;
    // As the publisher's.
    virtual void setFrameBox(QSize box) { (void)box; }
};

// A session of one room. Operations that can fail answer false and fill `error` when it is given.
class VideoSession {
public:
    virtual ~VideoSession() = default;
    virtual QString sessionId() const = 0;
    // This side's own connection, none until connected.
    virtual VideoConnectionRef connection() const = 0;
    virtual VideoConnectionStatus connectionStatus() const = 0;
    virtual bool connect(const QString &token, VideoError *error) = 0;
    virtual bool disconnect(VideoError *error) = 0;
    virtual bool publish(const std::shared_ptr<VideoPublisher> &publisher, VideoError *error) = 0;
    virtual bool unpublish(const std::shared_ptr<VideoPublisher> &publisher, VideoError *error) = 0;
    virtual bool subscribe(const std::shared_ptr<VideoSubscriber> &subscriber, VideoError *error) = 0;
    virtual bool unsubscribe(const std::shared_ptr<VideoSubscriber> &subscriber, VideoError *error) = 0;
    // To one connection, or to every participant (the sender gets its own echo) when `to` is null.
    virtual bool signal(const QString &type, const QString &data, const VideoConnectionRef &to, VideoError *error) = 0;
};

// The audio device contract: a device records and plays 16-bit mono samples and exchanges them with the client
// through the bus the client hands it. The bus may be called from the device's own threads.
struct AudioFormat {
    int sampleRate = 44100;
    int channels = 1;
};

class AudioBus {
public:
    virtual ~AudioBus() = default;
    virtual void writeCaptureData(const std::int16_t *samples, std::size_t count) = 0;
    // Fills `samples` with up to `count` samples of the remote sound; answers how many it delivered.
    virtual std::size_t readRenderData(std::int16_t *samples, std::size_t count) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool setAudioBus(AudioBus *bus) = 0;
    virtual AudioFormat captureFormat() const = 0;
    virtual AudioFormat renderFormat() const = 0;
    virtual bool renderingIsAvailable() = 0;
    virtual bool initializeRendering() = 0;
    virtual bool renderingIsInitialized() = 0;
    virtual bool captureIsAvailable() = 0;
    virtual bool initializeCapture() = 0;
    virtual bool captureIsInitialized() = 0;
    virtual bool startRendering() = 0;
    virtual bool stopRendering() = 0;
    virtual bool isRendering() = 0;
    virtual bool startCapture() = 0;
    virtual bool stopCapture() = 0;
    virtual bool isCapturing() = 0;
    virtual std::uint16_t estimatedRenderDelay() = 0;
    virtual std::uint16_t estimatedCaptureDelay() = 0;
};

class VideoClient {
public:
    virtual ~VideoClient() = default;
    // None when the client refuses (an unknown server, an empty room name). Delegates are held weakly: events for a
    // delegate that has gone are dropped.
    virtual std::shared_ptr<VideoSession> makeSession(const QString &apiKey, const QString &sessionId,
                                                      std::weak_ptr<VideoSessionDelegate> delegate) = 0;
    virtual std::shared_ptr<VideoPublisher> makePublisher() = 0;
    virtual std::shared_ptr<VideoSubscriber> makeSubscriber(const VideoStreamRef &stream,
                                                            std::weak_ptr<VideoSubscriberDelegate> delegate) = 0;
    // The device through which sessions record and play; without one they use generated sound and a null sink.
    virtual void setAudioDevice(std::shared_ptr<AudioDevice> device) = 0;
    // Readies a connection to the server while the room of the next session is still being asked for (a call being
    // placed), so that connecting that session then only joins its room. Nothing by default.
    virtual void prepareSession() { }
};

} // namespace Platform
