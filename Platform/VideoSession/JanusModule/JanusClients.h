#pragma once

#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"

#include <QtPlugin>

#include <memory>

namespace Platform {

// The media server's client as a module loaded with the first call, so that a start that makes no call loads
// neither GStreamer nor Qt Network.
class JanusClients {
public:
    virtual ~JanusClients() = default;
    virtual std::shared_ptr<VideoClient> makeClient(const JanusSettings &settings) = 0;
    // The machine's sound for the call audio device.
    virtual std::unique_ptr<SoundLayer> makeSoundLayer() = 0;
};

} // namespace Platform

#define PLATFORM_JANUS_CLIENTS_IID "platform.VideoSession.JanusClients/1"
Q_DECLARE_INTERFACE(Platform::JanusClients, PLATFORM_JANUS_CLIENTS_IID)
