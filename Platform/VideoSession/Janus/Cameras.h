#pragma once

#include "Platform/VideoSession/VideoClient.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct _GstCaps;
struct _GstDevice;

namespace Platform {

class MediaDevices;

using CameraDevice = std::shared_ptr<_GstDevice>;

// What is taken from a camera and what is sent of it. The encoder takes 640x480 at 15 pictures a second; a camera
// that cannot give that is taken at the nearest mode it offers, shrunk to fit that box when larger, never enlarged.
struct CameraMode {
    QSize taken; // the camera's mode
    QSize sent;  // what the encoder gets
    int framesPerSecond = 15;
    bool jpeg = false; // the mode comes only as JPEG pictures
};

// The mode for what a camera offers (raw or JPEG pictures, fixed sizes or ranges); the encoder's own size when the
// camera names none.
CameraMode cameraModeFor(const _GstCaps *offered);

// One camera as the device monitor lists it.
struct Camera {
    CameraDevice device;
    QString name;
    VideoCameraPosition position = VideoCameraPosition::unspecified;
};

// The camera to send of `cameras`, none when there is none. Where a camera reports where it looks, `wanted` picks
// it (the current one stays when none looks that way); where none does, the current one stays while it is there,
// the first one otherwise, and `step` moves on to the next.
CameraDevice chooseCamera(const std::vector<Camera> &cameras, VideoCameraPosition wanted, const CameraDevice &current,
                          bool step);
// Whether any of `cameras` reports where it looks.
bool camerasHavePositions(const std::vector<Camera> &cameras);

// The machine's cameras (the video sources of the media framework's devices: V4L2, and PipeWire where its plugin is
// installed), as they come and go. The same camera listed by two providers counts once.
class Cameras {
public:
    Cameras();
    ~Cameras();
    Cameras(const Cameras &) = delete;
    Cameras &operator=(const Cameras &) = delete;

    std::vector<Camera> list() const;
    // Called on the main thread after a camera came or went; answers a key for forget().
    int listen(std::function<void()> changed);
    void forget(int key);

private:
    std::shared_ptr<MediaDevices> devices;
};

} // namespace Platform
