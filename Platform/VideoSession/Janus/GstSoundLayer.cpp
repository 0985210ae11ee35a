#include "Platform/VideoSession/Janus/GstSoundLayer.h"

#include "Platform/VideoSession/Janus/MediaDevices.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QString>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

namespace {
Q_LOGGING_CATEGORY(lcSound, "platform.video.sound")

constexpr int rate = 44100;
// Sound goes both ways in 20 ms blocks, one encoded frame each: the encoder waits for a whole frame before it sends,
// and the decoder hands on a whole one when it arrives.
constexpr int blockFrames = rate / 50;
constexpr const char *format = "audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved";
// Voice processing works on 10 ms at one of its own rates.
constexpr const char *processed = "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved";

int indexOf(SoundLayer::Direction direction)
{
    return direction == SoundLayer::Direction::capture ? 0 : 1;
}
} // namespace

struct GstSoundLayer::Stream {
    SoundLayerClient *client = nullptr;
    GstBufferPool *pool = nullptr;
    bool standIn = false;
    GstDevice *device = nullptr; // the monitor's, held; none: the sound server's default
    QString deviceName;          // empty without a device of the monitor's
    guint64 blocks = 0;

    Stream() = default;
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    ~Stream()
    {
        if (pool) {
            gst_buffer_pool_set_active(pool, FALSE);
            gst_object_unref(pool);
        }
        if (device)
            gst_object_unref(device);
    }
};

// Without a device, one thread hands the client a block of silence and takes one from it every 20 ms, for either
// direction that has no device: a pipeline doing that woke its clock and every element on the way for each block,
// and a thread each way woke twice as often as one for both.
struct GstSoundLayer::StandIn {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    std::array<SoundLayerClient *, 2> clients{}; // capture, playout; under lock
    bool running = false;                        // a client's real-time path runs, under lock

    ~StandIn() { join(); }

    void join()
    {
        if (thread.joinable())
            thread.join();
    }
};

// The sound devices as they come and go, and what the main thread is told of them.
struct GstSoundLayer::Devices {
    std::shared_ptr<MediaDevices> watched;
    int key = 0; // of the listener to the sound devices' changes
    QPointer<QObject> context;
    std::function<void()> failed; // a device in use failed
    ~Devices()
    {
        if (watched)
            watched->forget(key);
    }
};

namespace {

using Stream = GstSoundLayer::Stream;

GstFlowReturn onCaptured(GstAppSink *sink, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstMapInfo map;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        stream->client->captured(reinterpret_cast<const qint16 *>(map.data), int(map.size / sizeof(qint16)));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The output asks for more: one block from the client, time-stamped in sequence, so that the sink's clock sets the
// pace.
void onNeedData(GstAppSrc *source, guint, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(stream->pool, &buffer, nullptr) != GST_FLOW_OK || !buffer)
        return;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        stream->client->render(reinterpret_cast<qint16 *>(map.data), blockFrames);
        gst_buffer_unmap(buffer, &map);
    }
    const GstClockTime block = gst_util_uint64_scale_int(blockFrames, GST_SECOND, rate);
    GST_BUFFER_PTS(buffer) = stream->blocks * block;
    GST_BUFFER_DURATION(buffer) = block;
    ++stream->blocks;
    gst_app_src_push_buffer(source, buffer);
}

// Nothing else reads the bus: a message passed on would wait in it until the stream stops. A message dropped here
// is this handler's to release; kept, it would hold its source element and with it the whole pipeline for good.
GstBusSyncReply onSoundBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    const auto release = qScopeGuard([message] { gst_message_unref(message); });
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return GST_BUS_DROP;
    auto *devices = static_cast<GstSoundLayer::Devices *>(data);
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    qCWarning(lcSound) << "The call's sound device failed:" << (error ? error->message : "unknown error");
    g_clear_error(&error);
    // Told on the main thread, where the device may stop the streams.
    if (QObject *context = devices->context.data())
        QMetaObject::invokeMethod(context, devices->failed, Qt::QueuedConnection);
    return GST_BUS_DROP;
}

// The pipeline in PLAYING, or none (and the pipeline gone) when a device cannot be opened.
GstElement *startPlaying(GstElement *pipeline)
{
    if (!pipeline)
        return nullptr;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE
        || gst_element_get_state(pipeline, nullptr, nullptr, 2 * GST_SECOND) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// The device's stand-in: the clients' real-time paths on a block's beat, until neither direction has one.
void runStandIn(GstSoundLayer::StandIn *standIn)
{
    pthread_setname_np(pthread_self(), "sound");
    std::vector<qint16> block(blockFrames, 0);
    const auto beat = std::chrono::microseconds(std::int64_t(blockFrames) * 1000000 / rate);
    const auto none = [standIn] { return !standIn->clients[0] && !standIn->clients[1]; };
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(standIn->lock);
    while (!none()) {
        // A thread held up for long (a suspended machine) takes up the beat from now rather than catching up.
        const auto now = std::chrono::steady_clock::now();
        next = now - next > std::chrono::seconds(1) ? now + beat : next + beat;
        if (standIn->wake.wait_until(lock, next, none))
            break;
        // A direction stopped while the other's path ran is skipped: stop() waits for what runs, then nothing comes.
        for (const int direction : {0, 1}) {
            SoundLayerClient *client = standIn->clients[direction];
            if (!client)
                continue;
            standIn->running = true;
            lock.unlock();
            if (direction == 0) {
                std::fill(block.begin(), block.end(), qint16(0));
                client->captured(block.data(), blockFrames);
            } else {
                client->render(block.data(), blockFrames);
            }
            lock.lock();
            standIn->running = false;
            standIn->wake.notify_all();
        }
    }
}

// Whether the sound server answers, asked through an output that connects and nothing more. The input element
// leaves a thread of its own behind each time it fails to reach the server, so it is tried only once the server is
// known to be there.
bool soundServerAnswers()
{
    GstElement *probe = gst_element_factory_make("pulsesink", nullptr);
    if (!probe)
        return false;
    const bool answers = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    return answers;
}

QString nameOf(GstDevice *device)
{
    gchar *name = gst_device_get_display_name(device);
    const QString text = QString::fromUtf8(name ? name : "");
    g_free(name);
    return text;
}

// A Bluetooth device: PulseAudio names its API "bluez", PipeWire "bluez5"; both name its bus "bluetooth".
bool isBluetooth(const GstStructure *properties)
{
    const char *api = gst_structure_get_string(properties, "device.api");
    const char *bus = gst_structure_get_string(properties, "device.bus");
    return (api && g_str_has_prefix(api, "bluez")) || (bus && g_str_equal(bus, "bluetooth"));
}

// The device a direction takes now, held; none when none is listed. The default, or for the microphone the first
// Bluetooth headset's when Bluetooth is preferred; never the sound server's copy of what an output plays.
GstDevice *chooseDevice(const MediaDevices &devices, SoundLayer::Direction direction, bool bluetooth)
{
    const bool capture = direction == SoundLayer::Direction::capture;
    GstDevice *chosen = nullptr;
    int rank = 0; // 3 Bluetooth asked for, 2 the default, 1 any
    for (const auto &listed : devices.list(capture ? "Audio/Source" : "Audio/Sink")) {
        GstDevice *device = listed.get();
        GstStructure *properties = gst_device_get_properties(device);
        const char *deviceClass = properties ? gst_structure_get_string(properties, "device.class") : nullptr;
        gboolean isDefault = FALSE;
        if (properties)
            gst_structure_get_boolean(properties, "is-default", &isDefault);
        const bool monitorOfOutput = deviceClass && g_str_equal(deviceClass, "monitor");
        const int deviceRank = capture && bluetooth && properties && isBluetooth(properties) ? 3 : isDefault ? 2 : 1;
        if (properties)
            gst_structure_free(properties);
        if (monitorOfOutput || deviceRank <= rank)
            continue;
        rank = deviceRank;
        if (chosen)
            gst_object_unref(chosen);
        chosen = GST_DEVICE(gst_object_ref(device));
    }
    return chosen;
}

// Sets a property the element has (a sound server's elements buffer by time; others do not).
void setIfThere(GstElement *element, const char *property, gint64 value)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), property))
        g_object_set(element, property, value, nullptr);
}

// The device's element: the monitor's device's, or the sound server's default.
GstElement *deviceElement(const Stream &stream, SoundLayer::Direction direction)
{
    GstElement *element =
        stream.device
            ? gst_device_create_element(stream.device, nullptr)
            : gst_element_factory_make(direction == SoundLayer::Direction::capture ? "pulsesrc" : "pulsesink", nullptr);
    if (!element)
        return nullptr;
    setIfThere(element, "latency-time", 20000);
    setIfThere(element, "buffer-time", 40000);
    return element;
}

// How long after it is played the microphone hears the output again. The sound server's buffers and the room put
// the echo tens of milliseconds after where the time stamps say it is played, while the echo canceller finds an echo
// only within a few milliseconds after where its reference says (its own search for the delay waits 15 seconds into
// a call before it moves anything). So what is played and what is recorded are compared, thinned to 4 kHz, over the
// last half second, once a second, and the reference is moved to the delay at which they agree best.
class EchoDelay {
public:
    // `reference` sends the played sound on to the canceller's reference; its offset moves it.
    explicit EchoDelay(GstPad *reference)
        : reference(GST_PAD(gst_object_ref(reference)))
    {
    }
    ~EchoDelay() { gst_object_unref(reference); }
    EchoDelay(const EchoDelay &) = delete;
    EchoDelay &operator=(const EchoDelay &) = delete;

    // Both sides are live: their time stamps are running times. On the output's thread.
    void played(GstBuffer *buffer)
    {
        std::lock_guard guard(lock);
        add(buffer, playedLine);
    }

    // The pipeline's latency: a sound is played that long after its time stamp, which the reference already counts.
    void playedLate(GstClockTime latency) { this->latency = gint64(latency); }

    // On the microphone's thread.
    void recorded(GstBuffer *buffer)
    {
        std::vector<float> heard;
        std::vector<float> said;
        {
            std::lock_guard guard(lock);
            add(buffer, recordedLine);
            const std::int64_t now = recordedLine.end;
            if (now < due || now < window + longest || playedLine.end < now)
                return;
            due = now + thinnedRate;
            heard = recordedLine.last(now, window);
            said = playedLine.last(now, window + longest);
        }
        const int lag = bestLag(heard, said);
        if (lag < 0)
            return;
        // The canceller takes out what comes up to some milliseconds after its reference, not before it.
        const gint64 moved = std::max<gint64>(0, gint64(lag) * GST_SECOND / thinnedRate - latency - 10 * GST_MSECOND);
        if (std::abs(moved - offset) < 5 * GST_MSECOND)
            return;
        offset = moved;
        qCDebug(lcSound) << "The microphone hears the output" << lag * 1000 / thinnedRate << "ms after it plays";
        gst_pad_set_offset(reference, moved);
    }

private:
    static constexpr int thinning = 12; // of 48 kHz
    static constexpr int thinnedRate = 48000 / thinning;
    static constexpr int window = thinnedRate / 2;
    static constexpr int longest = thinnedRate * 2 / 5; // 400 ms
    static constexpr std::int64_t size = 8192;          // over 2 s, more than the window and the longest delay

    struct Line {
        std::vector<float> samples = std::vector<float>(size);
        std::int64_t end = 0; // the thinned sample after the last written
        std::vector<float> last(std::int64_t until, int count) const
        {
            std::vector<float> copy(static_cast<std::size_t>(count));
            for (int index = 0; index < count; ++index)
                copy[std::size_t(index)] = samples[std::size_t((until - count + index) % size)];
            return copy;
        }
    };

    static void add(GstBuffer *buffer, Line &line)
    {
        if (!GST_BUFFER_PTS_IS_VALID(buffer))
            return;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        const auto *samples = reinterpret_cast<const gint16 *>(map.data);
        const std::int64_t count = std::int64_t(map.size / sizeof(gint16)) / thinning;
        const auto start = std::int64_t(gst_util_uint64_scale(GST_BUFFER_PTS(buffer), thinnedRate, GST_SECOND));
        for (std::int64_t index = 0; index < count; ++index) {
            float sum = 0;
            for (int each = 0; each < thinning; ++each)
                sum += samples[index * thinning + each];
            line.samples[std::size_t((start + index) % size)] = sum / (thinning * 32768.0f);
        }
        line.end = std::max(line.end, start + count);
        gst_buffer_unmap(buffer, &map);
    }

    // The sum of the products of `count` samples of each. Eight running sums that the compiler keeps in one vector
    // register: the search takes a sixth of the time it took one sample at a time in doubles, and floats hold the
    // sum of half a second of thinned samples well enough to compare agreements.
    static double dot(const float *first, const float *second, int count)
    {
        float sums[8] = {};
        int index = 0;
        for (; index + 8 <= count; index += 8)
            for (int lane = 0; lane < 8; ++lane)
                sums[lane] += first[index + lane] * second[index + lane];
        double total = 0;
        for (; index < count; ++index)
            total += double(first[index]) * second[index];
        for (const float sum : sums)
            total += sum;
        return total;
    }

    // The delay, in thinned samples, at which what was said and what was heard agree best; -1 when they do not agree
    // enough to tell (no echo, or the person speaks over it).
    static int bestLag(const std::vector<float> &heard, const std::vector<float> &said)
    {
        const double heardPower = dot(heard.data(), heard.data(), window);
        // The said part that lines up with what was heard `lag` samples later, and its power, moved along the lags.
        const auto at = [&](int lag, int index) { return double(said[std::size_t(longest - lag + index)]); };
        double saidPower = 0;
        for (int index = 0; index < window; ++index)
            saidPower += at(0, index) * at(0, index);
        double best = 0;
        int bestAt = -1;
        for (int lag = 0; lag <= longest; ++lag) {
            if (lag > 0)
                saidPower += at(lag, 0) * at(lag, 0) - at(lag - 1, window - 1) * at(lag - 1, window - 1);
            const double together = dot(heard.data(), said.data() + (longest - lag), window);
            const double agreement = std::abs(together) / std::sqrt(heardPower * saidPower + 1e-12);
            if (agreement > best) {
                best = agreement;
                bestAt = lag;
            }
        }
        return best >= 0.3 ? bestAt : -1;
    }

    std::mutex lock;
    Line playedLine;      // under lock
    Line recordedLine;    // under lock
    std::int64_t due = 0; // the recorded sample at which to compare next, under lock
    gint64 offset = 0;    // the reference's, on the microphone's thread
    std::atomic<gint64> latency{0};
    GstPad *const reference;
};

GstPadProbeReturn onPlayedForEcho(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto &delay = *static_cast<std::shared_ptr<EchoDelay> *>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        delay->played(GST_PAD_PROBE_INFO_BUFFER(info));
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info); GST_EVENT_TYPE(event) == GST_EVENT_LATENCY) {
        GstClockTime latency = 0;
        gst_event_parse_latency(event, &latency);
        delay->playedLate(latency);
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onRecordedForEcho(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    (*static_cast<std::shared_ptr<EchoDelay> *>(data))->recorded(GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

void addEchoProbe(GstElement *element, GstPadProbeType types, GstPadProbeCallback callback,
                  const std::shared_ptr<EchoDelay> &delay)
{
    GstPad *pad = gst_element_get_static_pad(element, "sink");
    gst_pad_add_probe(pad, types, callback, new std::shared_ptr<EchoDelay>(delay),
                      [](gpointer data) { delete static_cast<std::shared_ptr<EchoDelay> *>(data); });
    gst_object_unref(pad);
}

// Moves the canceller's reference in `pipeline` to where the echo comes back.
void followEcho(GstElement *pipeline, const QString &probeName)
{
    GstElement *probe = gst_bin_get_by_name(GST_BIN(pipeline), probeName.toUtf8().constData());
    GstElement *processing = gst_bin_get_by_name(GST_BIN(pipeline), "processing");
    GstPad *probeInput = probe ? gst_element_get_static_pad(probe, "sink") : nullptr;
    GstPad *reference = probeInput ? gst_pad_get_peer(probeInput) : nullptr;
    if (reference && processing) {
        const auto delay = std::make_shared<EchoDelay>(reference);
        addEchoProbe(probe, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_UPSTREAM),
                     onPlayedForEcho, delay);
        addEchoProbe(processing, GST_PAD_PROBE_TYPE_BUFFER, onRecordedForEcho, delay);
    }
    for (GstPad *pad : {probeInput, reference})
        if (pad)
            gst_object_unref(pad);
    for (GstElement *element : {probe, processing})
        if (element)
            gst_object_unref(element);
}

} // namespace

GstSoundLayer::GstSoundLayer()
    : standIn(std::make_unique<StandIn>())
    , devices(std::make_unique<Devices>())
{
    gst_init_check(nullptr, nullptr, nullptr);
    devices->context = &context;
    devices->failed = [this] {
        // A client once, though both its directions ran.
        std::vector<SoundLayerClient *> told;
        for (const auto &stream : streams)
            if (stream && !stream->standIn && std::find(told.begin(), told.end(), stream->client) == told.end())
                told.push_back(stream->client);
        for (SoundLayerClient *client : told)
            client->deviceFailed();
    };
    // The device list changes on the providers' threads; the layer hears of it on the main thread.
    devices->watched = MediaDevices::shared();
    devices->key = devices->watched->listen("Audio", [this] { devicesChanged(); });
}

GstSoundLayer::~GstSoundLayer()
{
    stop(Direction::capture);
    stop(Direction::playout);
    devices.reset();
}

bool GstSoundLayer::start(Direction direction, SoundLayerClient &client)
{
    stop(direction);
    auto &slot = streams[indexOf(direction)];
    auto stream = std::make_unique<Stream>();
    stream->client = &client;
    stream->device = chooseDevice(*devices->watched, direction, bluetoothPreferred);
    if (stream->device)
        stream->deviceName = nameOf(stream->device);
    // Without a device the monitor lists, the sound server's default where one answers.
    stream->standIn = !stream->device && !soundServerAnswers();
    if (direction == Direction::playout && !stream->standIn) {
        stream->pool = gst_buffer_pool_new();
        GstStructure *config = gst_buffer_pool_get_config(stream->pool);
        GstCaps *poolCaps = gst_caps_from_string(format);
        gst_buffer_pool_config_set_params(config, poolCaps, blockFrames * sizeof(qint16), 4, 0);
        gst_caps_unref(poolCaps);
        gst_buffer_pool_set_config(stream->pool, config);
        gst_buffer_pool_set_active(stream->pool, TRUE);
    }
    slot = std::move(stream);
    if (!slot->standIn && !rebuild()) {
        // That device cannot be opened: silence is recorded, and what is played is taken in real time and dropped.
        slot->standIn = true;
        rebuild();
    }
    if (slot->standIn) {
        std::lock_guard guard(standIn->lock);
        const bool idle = !standIn->clients[0] && !standIn->clients[1];
        standIn->clients[indexOf(direction)] = &client;
        if (idle)
            standIn->thread = std::thread(runStandIn, standIn.get());
    }
    return true;
}

void GstSoundLayer::stop(Direction direction)
{
    const int index = indexOf(direction);
    if (!streams[index])
        return;
    if (streams[index]->standIn) {
        std::unique_lock lock(standIn->lock);
        standIn->clients[index] = nullptr;
        standIn->wake.notify_all();
        // The path that runs may be this direction's: once it is done, none comes any more.
        standIn->wake.wait(lock, [this] { return !standIn->running; });
        const bool idle = !standIn->clients[0] && !standIn->clients[1];
        lock.unlock();
        // With neither direction left the thread ends by itself.
        if (idle)
            standIn->join();
        streams[index].reset();
        return;
    }
    streams[index]->standIn = true; // out of the pipeline from now on
    rebuild();
    streams[index].reset();
}

// One pipeline for the directions that have a device: the echo canceller hears what the output plays only from
// within the same pipeline, on the same clock. Made anew whenever a direction comes or goes.
bool GstSoundLayer::rebuild()
{
    if (pipeline) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(std::exchange(pipeline, nullptr));
    }
    Stream *capture = streams[0] && !streams[0]->standIn ? streams[0].get() : nullptr;
    Stream *playout = streams[1] && !streams[1]->standIn ? streams[1].get() : nullptr;
    // A new pipeline's time starts again.
    if (playout)
        playout->blocks = 0;
    if (!capture && !playout)
        return true;
    GstElement *made = gst_pipeline_new("sound");
    const QString probe = QStringLiteral("echo-%1").arg(quintptr(this), 0, 16);
    const auto branch = [&](const QString &description) -> GstElement * {
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
        if (!bin || error) {
            qCWarning(lcSound) << "The call's sound could not be set up:" << (error ? error->message : "");
            g_clear_error(&error);
            if (bin)
                gst_object_unref(bin);
            return nullptr;
        }
        gst_bin_add(GST_BIN(made), bin);
        return bin;
    };
    bool ok = true;
    if (playout) {
        const QString head =
            QStringLiteral("appsrc name=source is-live=true format=time caps=%1 max-bytes=%2 ! audioconvert ! "
                           "audioresample")
                .arg(QString::fromLatin1(format))
                .arg(2 * blockFrames * int(sizeof(qint16)))
            // The canceller's reference is a branch of its own, so that moving it to where the echo comes back
            // leaves the output's timing alone.
            + (voiceProcessing ? QStringLiteral(" ! %1 ! tee name=played ! audioconvert ! audioresample "
                                                "played. ! webrtcechoprobe name=%2 ! fakesink sync=false async=false")
                                     .arg(QString::fromLatin1(processed), probe)
                               : QString());
        GstElement *bin = branch(head);
        GstElement *sink = deviceElement(*playout, Direction::playout);
        ok = bin && sink;
        if (sink) {
            gst_bin_add(GST_BIN(made), sink);
            ok = ok && gst_element_link(bin, sink);
        }
        if (bin) {
            GstElement *source = gst_bin_get_by_name(GST_BIN(bin), "source");
            GstAppSrcCallbacks callbacks{};
            callbacks.need_data = onNeedData;
            gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, playout, nullptr);
            gst_object_unref(source);
        }
    }
    if (capture && ok) {
        // Echo is cancelled against what the output plays; without an output there is none to cancel. The
        // canceller's own delay search stays off: it hands the canceller all the reference there is at every block,
        // whatever its time, which undoes the reference's placement.
        const QString processing =
            voiceProcessing
                ? QStringLiteral("%1 ! webrtcdsp name=processing probe=%2 echo-cancel=%3 delay-agnostic=false "
                                 "extended-filter=true echo-suppression-level=high "
                                 "noise-suppression=true gain-control=true ! audioconvert ! audioresample ! ")
                      .arg(QString::fromLatin1(processed), probe, playout ? QStringLiteral("true") : "false")
                : QString();
        GstElement *source = deviceElement(*capture, Direction::capture);
        GstElement *bin = branch(QStringLiteral("audioconvert ! audioresample ! ") + processing
                                 + QStringLiteral("%1 ! appsink name=sink sync=false max-buffers=8 drop=true")
                                       .arg(QString::fromLatin1(format)));
        ok = bin && source;
        if (source) {
            gst_bin_add(GST_BIN(made), source);
            ok = ok && gst_element_link(source, bin);
        }
        if (bin) {
            GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = onCaptured;
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, capture, nullptr);
            gst_object_unref(sink);
        }
    }
    if (!ok) {
        qCWarning(lcSound) << "The call's sound devices could not be linked";
        gst_object_unref(made);
        return false;
    }
    if (voiceProcessing && capture && playout)
        followEcho(made, probe);
    GstBus *bus = gst_element_get_bus(made);
    gst_bus_set_sync_handler(bus, onSoundBusMessage, devices.get(), nullptr);
    gst_object_unref(bus);
    pipeline = startPlaying(made);
    if (!pipeline)
        qCWarning(lcSound) << "The call's sound devices could not be opened";
    return pipeline != nullptr;
}

void GstSoundLayer::devicesChanged()
{
    // A direction whose device would now be another (the default changed, its device went, or one came where there
    // was none) is told to its client once.
    std::vector<SoundLayerClient *> told;
    for (const Direction direction : {Direction::capture, Direction::playout}) {
        const auto &stream = streams[indexOf(direction)];
        if (!stream)
            continue;
        GstDevice *now = chooseDevice(*devices->watched, direction, bluetoothPreferred);
        const QString name = now ? nameOf(now) : QString();
        if (now)
            gst_object_unref(now);
        if (name != stream->deviceName && std::find(told.begin(), told.end(), stream->client) == told.end())
            told.push_back(stream->client);
    }
    for (SoundLayerClient *client : told)
        client->defaultDeviceChanged();
}

double GstSoundLayer::latency(Direction direction) const
{
    const auto &stream = streams[indexOf(direction)];
    // The sound server's buffer, which a stand-in does not have.
    return stream && !stream->standIn ? 0.04 : 0.0;
}

double GstSoundLayer::bufferDuration(Direction) const
{
    return double(blockFrames) / rate;
}

void GstSoundLayer::preferBluetoothInput()
{
    bluetoothPreferred = true;
}

void GstSoundLayer::setVoiceProcessing(bool on)
{
    voiceProcessing = on;
}

} // namespace Platform
