#pragma once

#include <functional>
#include <memory>
#include <vector>

struct _GstDevice;
struct _GstDeviceMonitor;

namespace Platform {

// The machine's cameras, microphones and loudspeakers as the media framework lists them, watched by one device
// monitor for the whole process. One, because the framework tells a device provider's changes only to the monitor
// made last on that provider (each monitor takes the provider's bus for itself): a sound monitor and a camera
// monitor of their own would leave the first one deaf, and a PipeWire desktop serves sound and cameras from one
// provider. Made and used on the main thread.
class MediaDevices {
public:
    // The process's watch, made with its first holder and stopped after its last.
    static std::shared_ptr<MediaDevices> shared();
    ~MediaDevices();
    MediaDevices(const MediaDevices &) = delete;
    MediaDevices &operator=(const MediaDevices &) = delete;

    // The devices of `classes` ("Audio/Source", "Video/Source") listed now; the cameras among them are those that
    // give raw or JPEG pictures.
    std::vector<std::shared_ptr<_GstDevice>> list(const char *classes) const;
    // `changed` is called on the main thread after a device of `classes` ("Audio", "Video/Source") came, went or
    // changed (a new default); answers a key for forget().
    int listen(const char *classes, std::function<void()> changed);
    void forget(int key);

    struct State;

private:
    MediaDevices();

    std::shared_ptr<State> state;
    struct _GstDeviceMonitor *monitor = nullptr;
};

} // namespace Platform
