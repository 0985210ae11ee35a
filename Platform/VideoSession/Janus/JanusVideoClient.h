#pragma once

#include "Platform/VideoSession/VideoClient.h"

#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>

namespace Platform {

class AudioMeter;

// Where the media server is and how calls through it behave. The address is a setting of the build or the
// environment, never taken from a reply or a push.
struct JanusSettings {
    QUrl url;           // the server's HTTP API, e.g. http://127.0.0.1:8088/janus
    QString serverName; // a session naming another server is refused
    // The address this side gathers ICE candidates on, one the media server also uses; empty gathers on every
    // address but loopback.
    QString iceAddress;
    unsigned latencyMs = 200;
    std::chrono::milliseconds keepalive{2000};
    // The generated picture, sent without a camera: plain, in this colour.
    std::uint32_t colour = 0xff000000;
    // The machine's cameras are sent; otherwise the generated picture alone (a scripted participant's).
    bool cameras = true;
    // Whether the cameras may be used now (the person's permission); unset: always.
    std::function<bool()> cameraAllowed;
    // Every picture sent carries its time stamp and number under `label` (see WebRtcPeer::Options::marks): for
    // the benchmarks and the tests that read them, never for what people send.
    bool marks = false;
    QString label;
};

// Sessions in the media server's video rooms: one room per call, each participant a publisher of VP8 and Opus with
// a data channel that carries the session's signals. A signal names its addressee, and every other receiver drops it.
class JanusVideoClient : public VideoClient {
public:
    explicit JanusVideoClient(JanusSettings settings);
    ~JanusVideoClient() override;

    std::shared_ptr<VideoSession> makeSession(const QString &apiKey, const QString &sessionId,
                                              std::weak_ptr<VideoSessionDelegate> delegate) override;
    std::shared_ptr<VideoPublisher> makePublisher() override;
    std::shared_ptr<VideoSubscriber> makeSubscriber(const VideoStreamRef &stream,
                                                    std::weak_ptr<VideoSubscriberDelegate> delegate) override;
    void setAudioDevice(std::shared_ptr<AudioDevice> device) override;
    void prepareSession() override;

    // Starts a publisher before any session publishes it: its picture, sound and encoders run and its offer is
    // made, so that publishing it later only sends what is ready. Nothing goes to the server until then.
    void startPublisher(VideoPublisher &publisher);
    // A tone instead of silence from the generated sound (0 for silence again).
    static void setTone(VideoPublisher &publisher, double hertz);
    // What a subscriber has heard: level and tone of the last block, samples consumed.
    static const AudioMeter *meter(const VideoSubscriber &subscriber);
    static bool remoteVideoOn(const VideoSubscriber &subscriber);
    // Cuts the session's sockets and media without telling the server, as a device that lost its network.
    static void vanish(VideoSession &session);

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    // A connection readied by prepareSession() for the next session made.
    std::shared_ptr<VideoSession> spare;
};

} // namespace Platform
