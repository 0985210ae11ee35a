#include "Platform/VideoSession/Janus/MediaDevices.h"

#include "Platform/VideoSession/Janus/MainThreadQueue.h"

#include <gst/gst.h>

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace Platform {

struct MediaDevices::State {
    struct Listener {
        std::string classes;
        std::function<void()> changed;
    };
    std::shared_ptr<MainThreadQueue> queue = MainThreadQueue::make();
    std::map<int, Listener> listeners; // main thread
    int nextKey = 1;
};

namespace {

using Device = std::shared_ptr<GstDevice>;

Device adopt(GstDevice *device)
{
    return Device(device, [](GstDevice *gone) { gst_object_unref(gone); });
}

// A device came, went or changed, told on the providers' threads: its listeners hear of it on the main thread.
GstBusSyncReply onMonitorMessage(GstBus *, GstMessage *message, gpointer data)
{
    GstDevice *device = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED:
        gst_message_parse_device_added(message, &device);
        break;
    case GST_MESSAGE_DEVICE_REMOVED:
        gst_message_parse_device_removed(message, &device);
        break;
    case GST_MESSAGE_DEVICE_CHANGED:
        gst_message_parse_device_changed(message, &device, nullptr);
        break;
    default:
        break;
    }
    gst_message_unref(message);
    if (!device)
        return GST_BUS_DROP;
    const auto &weak = *static_cast<std::weak_ptr<MediaDevices::State> *>(data);
    if (const auto state = weak.lock())
        state->queue->post([weak, device = adopt(device)] {
            const auto alive = weak.lock();
            if (!alive)
                return;
            // A copy: a listener may forget itself or another.
            const auto listeners = alive->listeners;
            for (const auto &[key, listener] : listeners)
                if (alive->listeners.count(key) && gst_device_has_classes(device.get(), listener.classes.c_str()))
                    listener.changed();
        });
    else
        gst_object_unref(device);
    return GST_BUS_DROP;
}

// Whether a PipeWire server takes connections where its library looks for one.
bool pipeWireAnswers()
{
    QByteArray path = qgetenv("PIPEWIRE_REMOTE");
    if (path.isEmpty())
        path = "pipewire-0";
    if (!path.startsWith('/')) {
        QByteArray folder = qgetenv("PIPEWIRE_RUNTIME_DIR");
        for (const char *fallback : {"XDG_RUNTIME_DIR", "USERPROFILE"})
            if (folder.isEmpty())
                folder = qgetenv(fallback);
        if (folder.isEmpty())
            return false;
        path = folder + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Asked as the program starts, on the main thread: a server that takes no connections (its queue of waiting
    // ones full) would hold a blocking connect for as long as it is stuck. Without blocking, a full queue is asked
    // again for a moment, and a server still stuck then counts as none.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    constexpr auto patience = std::chrono::milliseconds(200);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool answers = false;
    while (true) {
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            answers = true;
            break;
        }
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(socket);
    return answers;
}

// The PipeWire provider takes part only while a PipeWire server answers. Without one it gives up as it starts, and
// its library's end of that start may wait for good for a thread that missed the word to stop (seen under load: the
// main thread held for minutes in pw_data_loop_stop); it would find nothing anyway.
void choosePipeWireProvider()
{
    static std::mutex lock;
    static std::optional<guint> rank;
    std::lock_guard guard(lock);
    GstDeviceProviderFactory *factory = gst_device_provider_factory_find("pipewiredeviceprovider");
    if (!factory)
        return;
    GstPluginFeature *feature = GST_PLUGIN_FEATURE(factory);
    if (!rank)
        rank = gst_plugin_feature_get_rank(feature);
    gst_plugin_feature_set_rank(feature, pipeWireAnswers() ? *rank : guint(GST_RANK_NONE));
    gst_object_unref(factory);
}

} // namespace

std::shared_ptr<MediaDevices> MediaDevices::shared()
{
    static std::mutex lock;
    static std::weak_ptr<MediaDevices> current;
    std::lock_guard guard(lock);
    if (auto alive = current.lock())
        return alive;
    std::shared_ptr<MediaDevices> made(new MediaDevices());
    current = made;
    return made;
}

MediaDevices::MediaDevices()
    : state(std::make_shared<State>())
{
    gst_init_check(nullptr, nullptr, nullptr);
    choosePipeWireProvider();
    monitor = gst_device_monitor_new();
    for (const char *pictures : {"video/x-raw", "image/jpeg"}) {
        GstCaps *caps = gst_caps_new_empty_simple(pictures);
        gst_device_monitor_add_filter(monitor, "Video/Source", caps);
        gst_caps_unref(caps);
    }
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    gst_bus_set_sync_handler(bus, onMonitorMessage, new std::weak_ptr<State>(state),
                             [](gpointer data) { delete static_cast<std::weak_ptr<State> *>(data); });
    gst_object_unref(bus);
    // Without a provider that starts, the list is what the providers find when asked.
    gst_device_monitor_start(monitor);
}

MediaDevices::~MediaDevices()
{
    gst_device_monitor_stop(monitor);
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(monitor);
    state->queue->close();
}

std::vector<std::shared_ptr<GstDevice>> MediaDevices::list(const char *classes) const
{
    std::vector<Device> devices;
    GList *listed = gst_device_monitor_get_devices(monitor);
    for (GList *each = listed; each; each = each->next) {
        auto *device = GST_DEVICE(each->data);
        if (gst_device_has_classes(device, classes))
            devices.push_back(adopt(GST_DEVICE(gst_object_ref(device))));
    }
    g_list_free_full(listed, gst_object_unref);
    return devices;
}

int MediaDevices::listen(const char *classes, std::function<void()> changed)
{
    const int key = state->nextKey++;
    state->listeners.emplace(key, State::Listener{classes, std::move(changed)});
    return key;
}

void MediaDevices::forget(int key)
{
    state->listeners.erase(key);
}

} // namespace Platform
