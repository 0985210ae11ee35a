#pragma once

#include "Platform/Calls/CallAudioDevice.h"

#include <QObject>

#include <array>
#include <memory>

struct _GstElement;

namespace Platform {

// The machine's sound for a call on GStreamer: 16-bit mono at 44.1 kHz in blocks of 20 ms, on GStreamer's streaming
// threads (the layer's audio threads). The devices are those the media framework's device monitor lists (the sound
// server's default input and output, or a Bluetooth headset's microphone once preferred); the microphone's sound
// goes through voice processing (echo cancellation against what the output plays, noise suppression, gain
// control), so both directions run in one pipeline. Without an input it records silence, and without an output it
// takes the sound in real time and drops it, both on one thread of the layer's at the same beat. A device that fails
// while it runs, and a default that changes or a device in use that goes away, are told to the client on the main
// thread.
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
    void preferBluetoothInput() override;

    // On unless turned off (the call benchmark's comparison); from the next start on.
    void setVoiceProcessing(bool on);

    struct Stream;
    struct StandIn;
    struct Devices;

private:
    bool rebuild();
    void devicesChanged();

    std::array<std::unique_ptr<Stream>, 2> streams;
    std::unique_ptr<StandIn> standIn;
    std::unique_ptr<Devices> devices;
    struct _GstElement *pipeline = nullptr; // both directions that have a device
    bool voiceProcessing = true;
    bool bluetoothPreferred = false;
    QObject context; // the main thread's side of failure reports
};

} // namespace Platform
