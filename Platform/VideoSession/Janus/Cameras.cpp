#include "Platform/VideoSession/Janus/Cameras.h"

#include "Platform/VideoSession/Janus/MediaDevices.h"

#include <gst/gst.h>

#include <algorithm>
#include <optional>
#include <set>

namespace Platform {

namespace {

constexpr QSize encoderSize(640, 480);
constexpr int encoderRate = 15;

// The size a structure of offered caps comes nearest the encoder's at, none when it names no size.
std::optional<QSize> nearestSize(const GstStructure *offered)
{
    if (!gst_structure_has_field(offered, "width") || !gst_structure_has_field(offered, "height"))
        return std::nullopt;
    GstStructure *fixed = gst_structure_copy(offered);
    gst_structure_fixate_field_nearest_int(fixed, "width", encoderSize.width());
    gst_structure_fixate_field_nearest_int(fixed, "height", encoderSize.height());
    int width = 0;
    int height = 0;
    const bool read = gst_structure_get_int(fixed, "width", &width) && gst_structure_get_int(fixed, "height", &height);
    gst_structure_free(fixed);
    if (!read || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

int nearestRate(const GstStructure *offered)
{
    if (!gst_structure_has_field(offered, "framerate"))
        return encoderRate;
    GstStructure *fixed = gst_structure_copy(offered);
    gst_structure_fixate_field_nearest_fraction(fixed, "framerate", encoderRate, 1);
    int numerator = 0;
    int denominator = 1;
    const bool read = gst_structure_get_fraction(fixed, "framerate", &numerator, &denominator);
    gst_structure_free(fixed);
    if (!read || numerator <= 0 || denominator <= 0)
        return encoderRate;
    return std::clamp(numerator / denominator, 1, encoderRate);
}

QSize even(QSize size)
{
    return QSize(std::max(2, size.width() / 2 * 2), std::max(2, size.height() / 2 * 2));
}

VideoCameraPosition positionOf(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    if (!properties)
        return VideoCameraPosition::unspecified;
    VideoCameraPosition position = VideoCameraPosition::unspecified;
    // PipeWire names where a camera of libcamera's looks.
    if (const char *location = gst_structure_get_string(properties, "api.libcamera.location")) {
        if (g_str_equal(location, "front"))
            position = VideoCameraPosition::front;
        else if (g_str_equal(location, "back"))
            position = VideoCameraPosition::back;
    }
    gst_structure_free(properties);
    return position;
}

// The device node a camera reads, so that one camera listed by V4L2 and by PipeWire counts once.
QString nodeOf(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    if (!properties)
        return {};
    QString node;
    for (const char *key : {"api.v4l2.path", "device.path"})
        if (const char *path = gst_structure_get_string(properties, key); path && node.isEmpty())
            node = QString::fromUtf8(path);
    gst_structure_free(properties);
    return node;
}

} // namespace

CameraMode cameraModeFor(const GstCaps *offered)
{
    CameraMode best;
    best.taken = encoderSize;
    best.sent = encoderSize;
    if (!offered)
        return best;
    struct Candidate {
        QSize size;
        int rate;
        bool jpeg;
    };
    std::vector<Candidate> candidates;
    for (guint index = 0; index < gst_caps_get_size(offered); ++index) {
        const GstStructure *structure = gst_caps_get_structure(offered, index);
        const bool raw = gst_structure_has_name(structure, "video/x-raw");
        const bool jpeg = gst_structure_has_name(structure, "image/jpeg");
        if (!raw && !jpeg)
            continue;
        if (const auto size = nearestSize(structure))
            candidates.push_back({*size, nearestRate(structure), jpeg});
    }
    if (candidates.empty())
        return best;
    const auto area = [](QSize size) { return qint64(size.width()) * size.height(); };
    const auto covers = [](QSize size) {
        return size.width() >= encoderSize.width() && size.height() >= encoderSize.height();
    };
    // The encoder's own size; else the smallest that covers it; else the largest there is. Among equals, the
    // faster, then raw pictures (no decoding).
    const auto better = [&](const Candidate &a, const Candidate &b) {
        const bool aExact = a.size == encoderSize;
        const bool bExact = b.size == encoderSize;
        if (aExact != bExact)
            return aExact;
        if (covers(a.size) != covers(b.size))
            return covers(a.size);
        if (area(a.size) != area(b.size))
            return covers(a.size) ? area(a.size) < area(b.size) : area(a.size) > area(b.size);
        if (a.rate != b.rate)
            return a.rate > b.rate;
        return !a.jpeg && b.jpeg;
    };
    const Candidate chosen = *std::min_element(candidates.begin(), candidates.end(), better);
    best.taken = chosen.size;
    best.sent = even(chosen.size.width() > encoderSize.width() || chosen.size.height() > encoderSize.height()
                         ? chosen.size.scaled(encoderSize, Qt::KeepAspectRatio)
                         : chosen.size);
    best.framesPerSecond = chosen.rate;
    best.jpeg = chosen.jpeg;
    return best;
}

bool camerasHavePositions(const std::vector<Camera> &cameras)
{
    return std::any_of(cameras.begin(), cameras.end(),
                       [](const Camera &each) { return each.position != VideoCameraPosition::unspecified; });
}

CameraDevice chooseCamera(const std::vector<Camera> &cameras, VideoCameraPosition wanted, const CameraDevice &current,
                          bool step)
{
    if (cameras.empty())
        return nullptr;
    const auto at = std::find_if(cameras.begin(), cameras.end(),
                                 [&](const Camera &each) { return current && each.device == current; });
    if (camerasHavePositions(cameras)) {
        const auto looking =
            std::find_if(cameras.begin(), cameras.end(), [&](const Camera &each) { return each.position == wanted; });
        if (looking != cameras.end())
            return looking->device;
        return at != cameras.end() ? at->device : cameras.front().device;
    }
    if (at == cameras.end())
        return cameras.front().device;
    if (!step)
        return at->device;
    const auto next = std::next(at);
    return next == cameras.end() ? cameras.front().device : next->device;
}

Cameras::Cameras()
    : devices(MediaDevices::shared())
{
}

Cameras::~Cameras() = default;

std::vector<Camera> Cameras::list() const
{
    std::vector<Camera> cameras;
    std::set<QString> nodes;
    for (CameraDevice &device : devices->list("Video/Source")) {
        const QString node = nodeOf(device.get());
        if (!node.isEmpty() && !nodes.insert(node).second)
            continue;
        gchar *name = gst_device_get_display_name(device.get());
        const VideoCameraPosition position = positionOf(device.get());
        cameras.push_back({std::move(device), QString::fromUtf8(name ? name : ""), position});
        g_free(name);
    }
    return cameras;
}

int Cameras::listen(std::function<void()> changed)
{
    return devices->listen("Video/Source", std::move(changed));
}

void Cameras::forget(int key)
{
    devices->forget(key);
}

} // namespace Platform
