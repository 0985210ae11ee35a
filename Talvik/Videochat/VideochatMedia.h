#pragma once

#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"

#include "Talvik/Videochat/VideochatSessionControl.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OpenTokDelegate;

// The video-session delegate as call control's live session control. It keeps its delegate alive while call
// control holds it, and for an answered incoming call it publishes once the call's session connects, subscribes to
// the stream that arrives and marks the subscriber connected.
class OpenTokSessionControl : public VideochatSessionControl {
public:
    explicit OpenTokSessionControl(std::shared_ptr<OpenTokDelegate> delegate);
    ~OpenTokSessionControl() override;

    const std::shared_ptr<OpenTokDelegate> &delegate() const { return media; }

    void insertNewSession(const Videochat &videochat) override;
    void answer(const Videochat &videochat) override;
    void disconnect(const Videochat &videochat) override;
    bool hasSessionEntry(const QString &chatID) const override;
    bool isAudioEnabled() const override;
    void setAudioEnabled(bool enabled) override;
    void setVideoEnabled(bool enabled) override;
    void resetCameraFeed() override;
    void setPlayTogetherTarget(const std::shared_ptr<User> &user) override;
    void clearAfterLastCall() override;

private:
    // The answered incoming call whose session this is, none for another session or an outgoing call.
    std::optional<Videochat> incomingCallOf(const Platform::VideoSession &session) const;

    std::shared_ptr<OpenTokDelegate> media;
    std::vector<Platform::NotificationCenter::ObserverToken> observers;
};

// The media side of calls as the app runs it.
namespace VideochatMedia {

// The receivers' jitter buffer of a call. The client's default (200 ms) is the pipeline's, set for a network far
// away; a call wants its picture and voice sooner, and the media server's retransmissions arrive well within this.
constexpr unsigned jitterBufferMs = 100;

// The video client's settings from the build and the environment; none when the address is neither https nor on
// this machine.
std::optional<Platform::JanusSettings> clientSettings();

// Once at start, on the main thread: the video-session delegate gets its client and its hooks into call control.
void install();

// At quit, on the main thread, once call control has gone: the process's client goes, with its media threads, while
// the libraries it uses are still loaded.
void end();

// The video-session delegate of the moment as call control's session control; before `install`, the stand-in
// without media.
std::shared_ptr<VideochatSessionControl> sessionControl();

// What makes the client; by default the media module loaded with the first call. A test process that also runs the
// other side of its calls (and so links the client itself) hands in its own, so that one copy of the client's code
// serves both sides. The next call makes a new client.
using ClientMaker = std::function<std::shared_ptr<Platform::VideoClient>(const Platform::JanusSettings &)>;
void setClientMaker(ClientMaker maker);

// What makes the machine's sound under the call audio device, through which calls record and play; by default the
// media module's. A process that hands in its own client and no sound layer calls with the client's generated
// sound. The next call makes a new client.
using SoundLayerMaker = std::function<std::unique_ptr<Platform::SoundLayer>()>;
void setSoundLayerMaker(SoundLayerMaker maker);

} // namespace VideochatMedia
