#pragma once

#include "Platform/Calls/CallAudioDevice.h"

#include <QObject>

#include <array>
#include <memory>

namespace Platform {

// The machine's sound for a call on GStreamer: the default input and output of the desktop's sound server, 16-bit
// mono at 44.1 kHz in blocks of 40 ms, on GStreamer's streaming threads (the layer's audio threads). Without an input
// it records silence, and without an output it takes the sound in real time and drops it, both on one thread of the
// layer's at the same beat. A device that fails while it runs is told to the client on the main thread.
class GstSoundLayer : public SoundLayer {
public:
    GstSoundLayer();
    ~GstSoundLayer() override;
    GstSoundLayer(const GstSoundLayer &) = delete;
    GstSoundLayer &operator=(const GstSoundLayer &) = delete;

    bool start(Direction direction, SoundLayerClient &client) override;
    void stop(Direction direction) override;
    double latency(Direction direction) const override;
    double bufferDuration(Direction direction) const override;

    struct Stream;
    struct StandIn;

private:
    std::array<std::unique_ptr<Stream>, 2> streams;
    std::unique_ptr<StandIn> standIn;
    QObject context; // the main thread's side of failure reports
};

} // namespace Platform
