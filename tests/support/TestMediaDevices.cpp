/*
 * Makes up cameras, microphones and loudspeakers that GStreamer's device monitoring finds like
 * real ones. The public calls register a device provider once, build devices, keep them in one
 * locked registry and tell the started providers of changes. When a pipeline opens a device, it
 * gets a live test source, or a sink that reports what it plays to the registry, where the count
 * and level queries read it. An echo room ties a loudspeaker and a microphone together: the played
 * samples are queued by stream time, and the microphone mixes them, delayed, with a sine voice.
 */
#include "tests/support/TestMediaDevices.h"

#include <gst/gst.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// GObject's type macros name the types in C's style.
extern "C" {

struct TestMediaDevice {
    // Has to stay the first member: GObject lays the parent out first, and the casts between
    // GstDevice and this struct rest on it.
    GstDevice parent;
    // Takes any value of Kind below, the room's 3 and 4 included; createElement picks the element
    // by it.
    int kind; // 0 camera, 1 microphone, 2 speaker
    guint32 argb;
    double hertz;
    // A copy of the device's name, made in make(). Nothing here frees it, so a sink that got it as
    // callback data can still read it after the device has been removed.
    gchar *key;
};
struct TestMediaDeviceClass {
    GstDeviceClass parent;
};

struct TestMediaProvider {
    GstDeviceProvider parent;
};
struct TestMediaProviderClass {
    GstDeviceProviderClass parent;
};
}

namespace {

enum Kind { camera = 0, microphone = 1, speaker = 2, roomMicrophone = 3, roomSpeaker = 4 };

// The caps strings in createElement spell out the same rate and have to change with it.
constexpr int roomRate = 48000;

// The samples add up over all buffers, while the level is the peak of the latest buffer alone.
struct Played {
    std::int64_t samples = 0;
    double level = 0;
};

// What the room's loudspeaker played, on its way back to the microphone, and the person's voice. The echo is placed
// by the stream's own time, not by when each side's thread came to run: the microphone's sample at running time t
// holds the loudspeaker's sample of running time t - delay, so a busy machine changes neither the echo's delay nor
// what is heard.
struct Room {
    std::deque<gint16> line; // the loudspeaker's samples from `lineStart` on, by running time at roomRate
    std::int64_t lineStart = 0;
    // Set when the microphone waited for the loudspeaker in vain (it stopped); cleared by the next sound it plays.
    bool speakerSilent = true;
    std::int64_t heardSamples = 0;
    int delaySamples = 0;
    double gain = 0;
    double voiceHertz = 0;
    double voiceLevel = 0;
    double phase = 0;
    std::deque<double> heard; // squares of what the microphone heard, its last two seconds
};

struct Registry {
    // Guards all that follows: tests, device monitoring and the pipelines' streaming threads come
    // here from different threads.
    std::mutex lock;
    std::condition_variable roomPlayed;
    Room room;
    std::vector<GstDevice *> devices; // held
    std::set<GstDeviceProvider *> started;
    // Kept by device name, so a speaker removed and added again under its name goes on counting
    // until clear().
    std::map<QString, Played> played;
};

Registry &registry()
{
    // Made with new and never destroyed, so streaming threads still running at exit find it in
    // place.
    static Registry *const made = new Registry;
    return *made;
}

GType testMediaDeviceType();
GType testMediaProviderType();

void onPlayed(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
{
    const auto *key = static_cast<const char *>(data);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto *samples = reinterpret_cast<const gint16 *>(map.data);
    const std::size_t count = map.size / sizeof(gint16);
    double loudest = 0;
    for (std::size_t index = 0; index < count; ++index)
        loudest = std::max(loudest, std::abs(double(samples[index])) / 32768.0);
    gst_buffer_unmap(buffer, &map);
    std::lock_guard guard(registry().lock);
    Played &played = registry().played[QString::fromUtf8(key)];
    played.samples += std::int64_t(count);
    played.level = loudest;
}

// A buffer's place in the stream, in samples at the room's rate from the pipeline's start: the stream's time, which
// for these live elements is their running time.
std::int64_t roomSampleOf(GstBuffer *buffer)
{
    // A time of 10 ms gives sample 480. Without a timestamp the result is -1, and the callers then
    // leave the buffer's samples alone.
    const GstClockTime time = GST_BUFFER_PTS(buffer);
    return GST_CLOCK_TIME_IS_VALID(time) ? std::int64_t(gst_util_uint64_scale_round(time, roomRate, GST_SECOND)) : -1;
}

void onRoomPlayed(GstElement *, GstBuffer *buffer, GstPad *, gpointer)
{
    const std::int64_t at = roomSampleOf(buffer);
    GstMapInfo map;
    if (at < 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto *samples = reinterpret_cast<const gint16 *>(map.data);
    const std::int64_t count = std::int64_t(map.size / sizeof(gint16));
    {
        std::lock_guard guard(registry().lock);
        Room &room = registry().room;
        // An empty line has no end to join on to, so it starts at this buffer; otherwise the time
        // before it would be filled with zeros.
        if (room.line.empty())
            room.lineStart = at;
        const std::int64_t end = room.lineStart + std::int64_t(room.line.size());
        // A gap in what was played is silence; what was played already stays as it was.
        if (at > end)
            room.line.insert(room.line.end(), std::size_t(at - end), 0);
        // Samples already in the line are skipped. With an end at 480, a buffer of 480 samples at
        // 240 adds its last 240, one at 960 comes after 480 zeros, and one that ends by 480 adds
        // nothing.
        const std::int64_t skip = std::min(count, std::max<std::int64_t>(0, end - at));
        room.line.insert(room.line.end(), samples + skip, samples + count);
        // A loudspeaker playing with no microphone listening is heard from the last seconds only.
        while (room.line.size() > std::size_t(10 * roomRate)) {
            room.line.pop_front();
            ++room.lineStart;
        }
        room.speakerSilent = false;
    }
    gst_buffer_unmap(buffer, &map);
    registry().roomPlayed.notify_all();
}

// The room's microphone: the echo of what its loudspeaker played `delay` earlier in the stream, and the voice.
GstPadProbeReturn onRoomHeard(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    // Making the buffer writable may replace it with a copy, so the probe has to hand the new
    // pointer on downstream.
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    // The source makes silence, which it marks as such: what is written into it is not.
    GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_GAP);
    const std::int64_t at = roomSampleOf(buffer);
    GstMapInfo map;
    if (at < 0 || !gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    auto *samples = reinterpret_cast<gint16 *>(map.data);
    const std::size_t count = map.size / sizeof(gint16);
    std::unique_lock guard(registry().lock);
    Room &room = registry().room;
    // With a delay of 4800 samples, a 480-sample buffer at 9600 needs line samples 4800 up to
    // 5280. At the stream's start this is negative, and those samples get no echo.
    const std::int64_t first = at - room.delaySamples;
    const std::int64_t needed = first + std::int64_t(count);
    // The loudspeaker's thread may be behind on a busy machine: its sound is waited for while it plays. One that has
    // stopped is waited for once.
    const auto playedEnough = [&] {
        return room.speakerSilent || room.lineStart + std::int64_t(room.line.size()) >= needed;
    };
    // The wait gives up the lock, so onRoomPlayed can append meanwhile. After a second in vain the
    // flag lets later buffers through without waiting, until the loudspeaker plays again.
    if (!registry().roomPlayed.wait_for(guard, std::chrono::seconds(1), playedEnough))
        room.speakerSilent = true;
    for (std::size_t index = 0; index < count; ++index) {
        const std::int64_t echoed = first + std::int64_t(index) - room.lineStart;
        double value = 0;
        if (echoed >= 0 && echoed < std::int64_t(room.line.size()))
            value += room.gain * room.line[std::size_t(echoed)] / 32768.0;
        value += room.voiceLevel * std::sin(room.phase);
        // The phase is kept from buffer to buffer, so the voice is one unbroken sine, and wrapped
        // to one turn so that it stays small. At 480 Hz a turn takes 100 samples.
        room.phase = std::fmod(room.phase + 2 * M_PI * room.voiceHertz / roomRate, 2 * M_PI);
        value = std::clamp(value, -1.0, 1.0);
        // Scaled by 32767, as 1.0 times 32768 would not fit a gint16. A line sample of 16384 at
        // gain 0.5 without a voice gives 0.25, written as 8191.
        samples[index] = gint16(value * 32767);
        room.heard.push_back(value * value);
    }
    // What the microphone has passed is not heard again.
    while (!room.line.empty() && room.lineStart < needed) {
        room.line.pop_front();
        ++room.lineStart;
    }
    room.heardSamples += std::int64_t(count);
    while (room.heard.size() > std::size_t(2 * roomRate))
        room.heard.pop_front();
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

// A bin made from its description, under the name the device monitor asks its element to have.
GstElement *namedBin(const std::string &description, const gchar *name)
{
    GstElement *bin = gst_parse_bin_from_description(description.c_str(), TRUE, nullptr);
    if (bin && name)
        gst_object_set_name(GST_OBJECT(bin), name);
    return bin;
}

// An output whose every played buffer, in the given format, reaches `played` with `data`.
GstElement *loudspeaker(const char *format, const gchar *name, GCallback played, gpointer data)
{
    // The converters let raw audio of other formats in; the caps after them fix the layout the
    // callback reads. sync makes the sink take buffers at the clock's pace, and signal-handoffs is
    // needed for the handoff signal to be sent.
    GstElement *bin = namedBin(std::string("audioconvert ! audioresample ! ") + format
                                   + " ! fakesink name=out sync=true signal-handoffs=true",
                               name);
    if (!bin)
        return nullptr;
    GstElement *out = gst_bin_get_by_name(GST_BIN(bin), "out");
    g_signal_connect(out, "handoff", played, data);
    gst_object_unref(out);
    return bin;
}

GstElement *createElement(GstDevice *device, const gchar *name)
{
    auto *own = reinterpret_cast<TestMediaDevice *>(device);
    switch (own->kind) {
    case camera: {
        GstElement *element = gst_element_factory_make("videotestsrc", name);
        g_object_set(element, "is-live", TRUE, "foreground-color", own->argb, nullptr);
        gst_util_set_object_arg(G_OBJECT(element), "pattern", "solid-color");
        return element;
    }
    case microphone: {
        GstElement *element = gst_element_factory_make("audiotestsrc", name);
        g_object_set(element, "is-live", TRUE, "freq", own->hertz, "volume", 0.5, nullptr);
        return element;
    }
    case roomMicrophone: {
        {
            // A new pipeline's time starts again: what the loudspeaker played before is not heard.
            std::lock_guard guard(registry().lock);
            registry().room.line.clear();
            // Without this the first buffer could wait a second for a loudspeaker that has not
            // played yet.
            registry().room.speakerSilent = true;
        }
        // 480 samples at 48000 a second make buffers of 10 ms. The caps behind the source make it
        // produce the mono 16-bit samples that onRoomHeard writes.
        GstElement *bin = namedBin("audiotestsrc name=in is-live=true wave=silence samplesperbuffer=480 ! "
                                   "capsfilter caps=audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved",
                                   name);
        if (!bin)
            return nullptr;
        GstElement *in = gst_bin_get_by_name(GST_BIN(bin), "in");
        GstPad *pad = gst_element_get_static_pad(in, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onRoomHeard, nullptr, nullptr);
        gst_object_unref(pad);
        gst_object_unref(in);
        return bin;
    }
    case roomSpeaker: {
        {
            // A new pipeline's time starts again.
            std::lock_guard guard(registry().lock);
            registry().room.line.clear();
        }
        return loudspeaker("audio/x-raw,format=S16LE,rate=48000,channels=1", name, G_CALLBACK(onRoomPlayed), nullptr);
    }
    default:
        // Plain speakers come here. No rate is fixed, so samples are counted at the rate the
        // pipeline settles on.
        return loudspeaker("audio/x-raw,format=S16LE,channels=1", name, G_CALLBACK(onPlayed), own->key);
    }
}

void deviceClassInit(gpointer klass, gpointer)
{
    GST_DEVICE_CLASS(klass)->create_element = createElement;
}

// Each device gets a reference of its own, because the caller of a probe owns the returned list
// and its devices.
GList *probe(GstDeviceProvider *)
{
    std::lock_guard guard(registry().lock);
    GList *list = nullptr;
    for (GstDevice *device : registry().devices)
        list = g_list_append(list, gst_object_ref(device));
    return list;
}

gboolean start(GstDeviceProvider *provider)
{
    std::vector<GstDevice *> devices;
    {
        std::lock_guard guard(registry().lock);
        // The provider is noted and the devices are copied under one lock, and add() does the
        // reverse under the same lock. A device added at the same time is therefore announced
        // once, either here or there.
        registry().started.insert(provider);
        devices = registry().devices;
    }
    // Announced without the lock: it is not recursive, and a callback that came back to the
    // registry on this thread would block.
    for (GstDevice *device : devices)
        gst_device_provider_device_add(provider, device);
    return TRUE;
}

void stop(GstDeviceProvider *provider)
{
    std::lock_guard guard(registry().lock);
    registry().started.erase(provider);
}

void providerClassInit(gpointer klass, gpointer)
{
    auto *providerClass = GST_DEVICE_PROVIDER_CLASS(klass);
    providerClass->probe = probe;
    providerClass->start = start;
    providerClass->stop = stop;
    gst_device_provider_class_set_static_metadata(providerClass, "Test media devices", "Source/Sink/Audio/Video",
                                                  "Cameras, microphones and loudspeakers of the tests", "The tests");
}

GType testMediaDeviceType()
{
    static const GType type =
        g_type_register_static_simple(GST_TYPE_DEVICE, "TestMediaDevice", sizeof(TestMediaDeviceClass), deviceClassInit,
                                      sizeof(TestMediaDevice), nullptr, GTypeFlags(0));
    return type;
}

GType testMediaProviderType()
{
    static const GType type =
        g_type_register_static_simple(GST_TYPE_DEVICE_PROVIDER, "TestMediaProvider", sizeof(TestMediaProviderClass),
                                      providerClassInit, sizeof(TestMediaProvider), nullptr, GTypeFlags(0));
    return type;
}

gboolean registerProvider(GstPlugin *plugin)
{
    return gst_device_provider_register(plugin, "testmediadevices", GST_RANK_PRIMARY, testMediaProviderType());
}

QString keyOf(GstDevice *device)
{
    return QString::fromUtf8(reinterpret_cast<TestMediaDevice *>(device)->key);
}

GstDevice *make(const QString &name, Kind kind, const char *deviceClass, GstCaps *caps, GstStructure *properties,
                guint32 argb, double hertz)
{
    gst_structure_set(properties, "test.name", G_TYPE_STRING, name.toUtf8().constData(), nullptr);
    const QByteArray display = name.toUtf8();
    auto *device = static_cast<GstDevice *>(g_object_new(testMediaDeviceType(), "display-name", display.constData(),
                                                         "device-class", deviceClass, "caps", caps, "properties",
                                                         properties, nullptr));
    // The new device has taken its own hold of both, so make() uses up the caps and properties its
    // callers pass.
    gst_caps_unref(caps);
    gst_structure_free(properties);
    auto *own = reinterpret_cast<TestMediaDevice *>(device);
    own->kind = kind;
    own->argb = argb;
    own->hertz = hertz;
    own->key = g_strdup(display.constData());
    // A new GstObject starts with a floating reference; sinking it gives the caller a real one,
    // which the registry then holds until the device is replaced or removed.
    return GST_DEVICE(gst_object_ref_sink(device));
}

// Adds a device to every started provider and to those that start later.
void add(GstDevice *device)
{
    std::vector<GstDeviceProvider *> providers;
    {
        std::lock_guard guard(registry().lock);
        registry().devices.push_back(device);
        providers.assign(registry().started.begin(), registry().started.end());
    }
    for (GstDeviceProvider *provider : providers)
        gst_device_provider_device_add(provider, device);
}

// Sets the flag for this device alone: a second device added as default does not take it from the
// first, which is what makeDefault does.
GstStructure *soundProperties(bool isDefault)
{
    return gst_structure_new("properties", "is-default", G_TYPE_BOOLEAN, gboolean(isDefault), nullptr);
}

} // namespace

void TestMediaDevices::install()
{
    // The static makes this run once, however many of the public add functions call it first.
    static const bool registered = [] {
        gst_init(nullptr, nullptr);
        return gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "testmediadevices",
                                          "Media devices of the tests", registerProvider, "1.0", "LGPL", "tests",
                                          "tests", "tests");
    }();
    (void)registered;
}

void TestMediaDevices::addCamera(const QString &name, std::uint32_t argb, const QString &location, const QString &caps)
{
    install();
    GstStructure *properties = gst_structure_new_empty("properties");
    if (!location.isEmpty())
        gst_structure_set(properties, "api.libcamera.location", G_TYPE_STRING, location.toUtf8().constData(), nullptr);
    add(make(name, camera, "Video/Source", gst_caps_from_string(caps.toUtf8().constData()), properties, argb, 0));
}

void TestMediaDevices::addMicrophone(const QString &name, double hertz, bool isDefault, const QString &deviceApi,
                                     const QString &deviceBus)
{
    install();
    GstStructure *properties = soundProperties(isDefault);
    if (!deviceApi.isEmpty())
        gst_structure_set(properties, "device.api", G_TYPE_STRING, deviceApi.toUtf8().constData(), nullptr);
    if (!deviceBus.isEmpty())
        gst_structure_set(properties, "device.bus", G_TYPE_STRING, deviceBus.toUtf8().constData(), nullptr);
    add(make(name, microphone, "Audio/Source", gst_caps_from_string("audio/x-raw"), properties, 0, hertz));
}

void TestMediaDevices::addSpeaker(const QString &name, bool isDefault)
{
    install();
    add(make(name, speaker, "Audio/Sink", gst_caps_from_string("audio/x-raw"), soundProperties(isDefault), 0, 0));
}

// A device's properties are fixed when it is built, so every device of the named one's class is
// replaced by a new one with the flag set or cleared. With microphones A, the default, and B,
// naming B builds both anew, A with false and B with true; speakers stay as they are. An unknown
// name changes nothing.
void TestMediaDevices::makeDefault(const QString &name)
{
    std::vector<std::pair<GstDevice *, GstDevice *>> changes; // new, old
    std::vector<GstDeviceProvider *> providers;
    {
        std::lock_guard guard(registry().lock);
        const auto named = std::find_if(registry().devices.begin(), registry().devices.end(),
                                        [&](GstDevice *device) { return keyOf(device) == name; });
        if (named == registry().devices.end())
            return;
        gchar *wanted = gst_device_get_device_class(*named);
        for (GstDevice *&device : registry().devices) {
            gchar *deviceClass = gst_device_get_device_class(device);
            const bool same = g_str_equal(deviceClass, wanted);
            g_free(deviceClass);
            if (!same)
                continue;
            auto *own = reinterpret_cast<TestMediaDevice *>(device);
            GstStructure *properties = gst_device_get_properties(device);
            gst_structure_set(properties, "is-default", G_TYPE_BOOLEAN, gboolean(keyOf(device) == name), nullptr);
            GstDevice *changed = make(keyOf(device), Kind(own->kind), wanted, gst_device_get_caps(device), properties,
                                      own->argb, own->hertz);
            changes.emplace_back(changed, device);
            device = changed;
        }
        g_free(wanted);
        providers.assign(registry().started.begin(), registry().started.end());
    }
    for (const auto &[changed, old] : changes) {
        for (GstDeviceProvider *provider : providers)
            gst_device_provider_device_changed(provider, changed, old);
        // The registry's reference to the old device is released last, since the calls above still
        // take that device.
        gst_object_unref(old);
    }
}

void TestMediaDevices::remove(const QString &name)
{
    GstDevice *gone = nullptr;
    std::vector<GstDeviceProvider *> providers;
    {
        std::lock_guard guard(registry().lock);
        // Takes the first device with the name; a namesake stays for another call.
        const auto named = std::find_if(registry().devices.begin(), registry().devices.end(),
                                        [&](GstDevice *device) { return keyOf(device) == name; });
        if (named == registry().devices.end())
            return;
        gone = *named;
        registry().devices.erase(named);
        providers.assign(registry().started.begin(), registry().started.end());
    }
    for (GstDeviceProvider *provider : providers)
        gst_device_provider_device_remove(provider, gone);
    gst_object_unref(gone);
}

void TestMediaDevices::clear()
{
    // Names are gathered first because remove() takes the same lock. Devices sharing a name are
    // listed once each, so all of them go. The echo room's settings and counts stay until the next
    // addEchoRoom.
    std::vector<QString> names;
    {
        std::lock_guard guard(registry().lock);
        for (GstDevice *device : registry().devices)
            names.push_back(keyOf(device));
        registry().played.clear();
    }
    for (const QString &name : names)
        remove(name);
}

std::int64_t TestMediaDevices::played(const QString &speaker)
{
    std::lock_guard guard(registry().lock);
    // Looked up without making an entry. A speaker that has played nothing gives 0, and so does
    // the echo room's, whose sound goes to the room's line instead.
    const auto found = registry().played.find(speaker);
    return found == registry().played.end() ? 0 : found->second.samples;
}

double TestMediaDevices::playedLevel(const QString &speaker)
{
    std::lock_guard guard(registry().lock);
    const auto found = registry().played.find(speaker);
    return found == registry().played.end() ? 0 : found->second.level;
}

void TestMediaDevices::addEchoRoom(const QString &microphoneName, const QString &speakerName, int delayMs, double gain)
{
    install();
    {
        std::lock_guard guard(registry().lock);
        // Also resets the voice, so setVoice has to follow this call. It is done before the
        // devices are announced, so a pipeline that opens them at once finds the new delay and
        // gain; a delay of 100 ms becomes 4800 samples.
        registry().room = Room();
        registry().room.delaySamples = delayMs * roomRate / 1000;
        registry().room.gain = gain;
    }
    add(make(microphoneName, roomMicrophone, "Audio/Source", gst_caps_from_string("audio/x-raw"), soundProperties(true),
             0, 0));
    add(make(speakerName, roomSpeaker, "Audio/Sink", gst_caps_from_string("audio/x-raw"), soundProperties(true), 0, 0));
}

void TestMediaDevices::setVoice(double hertz, double level)
{
    std::lock_guard guard(registry().lock);
    // Takes effect with the next samples the microphone mixes; the phase is left alone, so the
    // sine does not jump back to its start.
    registry().room.voiceHertz = hertz;
    registry().room.voiceLevel = level;
}

std::chrono::milliseconds TestMediaDevices::roomMicrophoneHeard()
{
    std::lock_guard guard(registry().lock);
    // Counted since the last addEchoRoom: 96000 samples make 2000 ms.
    return std::chrono::milliseconds(registry().room.heardSamples * 1000 / roomRate);
}

double TestMediaDevices::roomMicrophoneLevel(int ms)
{
    std::lock_guard guard(registry().lock);
    const auto &heard = registry().room.heard;
    // Limited to what is kept, two seconds at most: 20 ms asks for 960 samples.
    const std::size_t count = std::min(heard.size(), std::size_t(ms) * roomRate / 1000);
    if (count == 0)
        return 0;
    double sum = 0;
    for (auto at = heard.end() - std::ptrdiff_t(count); at != heard.end(); ++at)
        sum += *at;
    // The stored values are squares already, so this is the root mean square: a voice of level 0.5
    // alone gives about 0.35.
    return std::sqrt(sum / double(count));
}
