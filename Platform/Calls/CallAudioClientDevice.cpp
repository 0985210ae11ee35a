/*
 * Passes the client's raw audio bus to the call audio device, wrapped in a ClientBus that converts
 * the frame counts.
 */
#include "Platform/Calls/CallAudioClientDevice.h"

namespace Platform {

namespace {

// The client's bus in the device's terms.
class ClientBus : public CallAudioBus {
public:
    explicit ClientBus(AudioBus *bus)
        : bus(bus)
    {
    }
    void writeCaptureData(const qint16 *samples, int frames) override
    {
        // A negative count would become a huge std::size_t.
        if (frames > 0)
            bus->writeCaptureData(samples, std::size_t(frames));
    }
    int readRenderData(qint16 *samples, int frames) override
    {
        return frames > 0 ? int(bus->readRenderData(samples, std::size_t(frames))) : 0;
    }

private:
    // Borrowed: the wrapper never deletes it.
    AudioBus *bus;
};

} // namespace

CallAudioClientDevice::CallAudioClientDevice(std::shared_ptr<CallAudioDevice> device)
    : callAudio(std::move(device))
{
}

bool CallAudioClientDevice::setAudioBus(AudioBus *bus)
{
    // A null bus clears the device's bus rather than being wrapped.
    callAudio->setAudioBus(bus ? std::make_shared<ClientBus>(bus) : nullptr);
    return true;
}

} // namespace Platform
