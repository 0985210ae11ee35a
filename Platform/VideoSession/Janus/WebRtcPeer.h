#pragma once

#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/Cameras.h"
#include "Platform/VideoSession/VideoPicture.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace Platform {

class MainThreadQueue;

// One WebRTC peer connection on webrtcbin: a sender of VP8 and Opus with a data channel, or a receiver of what the
// media server offers. Created and driven on the main thread; its events come back there through `queue`. Media
// threads touch only the peer's own plain state (frames, meter, the sound to play), under its locks.
class WebRtcPeer {
public:
    struct Options {
        bool sender = true;
        unsigned latencyMs = 200;
        QString iceAddress;
        // The camera a sender sends; without one it sends a generated picture, plain in `colour`.
        CameraDevice camera;
        std::uint32_t colour = 0xff000000;
        // Each picture sent carries its time stamp and number (the frame mark) under `label` and the time of day,
        // for the benchmarks and the tests that read them.
        bool marks = false;
        QString label;
        bool soundFromDevice = false;
    };
    struct Events {
        std::function<void(const QString &type, const QString &sdp)> localDescription;
        std::function<void(unsigned mline, const QString &candidate)> localCandidate;
        std::function<void()> gatheringDone;
        std::function<void()> dataOpen;
        std::function<void(const QString &text)> dataMessage;
        std::function<void(bool video)> firstMedia; // the first decoded picture or sound block
        std::function<void(bool connected)> connectionState;
        std::function<void(const QString &message)> failed;
    };

    WebRtcPeer(Options options, Events events, std::shared_ptr<MainThreadQueue> queue);
    ~WebRtcPeer();
    WebRtcPeer(const WebRtcPeer &) = delete;
    WebRtcPeer &operator=(const WebRtcPeer &) = delete;

    bool start(QString *error);
    void setRemoteDescription(const QString &type, const QString &sdp);
    void addRemoteCandidate(unsigned mline, const QString &candidate);
    bool sendData(const QString &text);

    void setVideoOn(bool on);
    void setAudioOn(bool on);
    void setTone(double hertz); // 0: silence
    // Main thread: sends another camera, or the generated picture without one. A camera that fails is given up for
    // the generated picture.
    void setCamera(CameraDevice camera);

    QImage latestFrame() const; // the newest picture received (receiver) or sent (sender, at half size)
    // The newest picture received or sent while a view waits for each, in planes for the view to paint; none
    // otherwise.
    std::shared_ptr<const VideoPicture> latestPicture() const;
    // The box, in pixels, that a view shows the pictures in: later ones are made fitted into it, aspect ratio kept,
    // so that the view paints them as they are. Empty: a receiver's pictures at their own size.
    void setFrameBox(QSize box);
    // Main thread: called there when a newer picture is there.
    void setFrameListener(std::function<void()> listener);
    const AudioMeter &meter() const;
    void pushCapture(const std::int16_t *samples, std::size_t count);
    std::size_t readRender(std::int16_t *samples, std::size_t count);

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace Platform
