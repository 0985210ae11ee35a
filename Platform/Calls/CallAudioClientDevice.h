#pragma once

#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/VideoSession/VideoClient.h"

#include <memory>

namespace Platform {

// The call audio device as the video client's audio device: the client's operations and its bus, passed on. The
// formats are the device's own, 44.1 kHz mono; the delay estimates are the device's, in their low 16 bits.
class CallAudioClientDevice : public AudioDevice {
public:
    explicit CallAudioClientDevice(std::shared_ptr<CallAudioDevice> device);

    const std::shared_ptr<CallAudioDevice> &device() const { return callAudio; }

    bool setAudioBus(AudioBus *bus) override;
    AudioFormat captureFormat() const override { return {CallAudioDevice::sampleRate, 1}; }
    AudioFormat renderFormat() const override { return {CallAudioDevice::sampleRate, 1}; }
    bool renderingIsAvailable() override { return true; }
    bool initializeRendering() override { return !callAudio->isRendering(); }
    bool renderingIsInitialized() override { return true; }
    bool captureIsAvailable() override { return true; }
    bool initializeCapture() override { return !callAudio->isCapturing(); }
    bool captureIsInitialized() override { return true; }
    bool startRendering() override { return callAudio->startRendering(); }
    bool stopRendering() override { return callAudio->stopRendering(); }
    bool isRendering() override { return callAudio->isRendering(); }
    bool startCapture() override { return callAudio->startCapture(); }
    bool stopCapture() override { return callAudio->stopCapture(); }
    bool isCapturing() override { return callAudio->isCapturing(); }
    std::uint16_t estimatedRenderDelay() override { return std::uint16_t(callAudio->playoutDelay() & 0xffff); }
    std::uint16_t estimatedCaptureDelay() override { return std::uint16_t(callAudio->recordingDelay() & 0xffff); }

private:
    std::shared_ptr<CallAudioDevice> callAudio;
};

} // namespace Platform
