#include "Platform/VideoSession/Janus/GstSoundLayer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

namespace {
Q_LOGGING_CATEGORY(lcSound, "platform.video.sound")

constexpr int rate = 44100;
// Each block wakes the streaming threads on its way, so the fewer the better. Sound goes both ways in 40 ms blocks,
// one encoded frame each: the encoder waits for a whole frame before it sends, and the decoder hands on a whole one
// when it arrives, so a sample waits no longer than with shorter blocks.
constexpr int blockFrames = rate / 25;
constexpr const char *format = "audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved";
} // namespace

struct GstSoundLayer::Stream {
    SoundLayerClient *client = nullptr;
    GstElement *pipeline = nullptr;
    GstBufferPool *pool = nullptr;
    bool standIn = false;
    guint64 blocks = 0;
    QPointer<QObject> context;

    ~Stream()
    {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            GstBus *bus = gst_element_get_bus(pipeline);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_object_unref(pipeline);
        }
        if (pool) {
            gst_buffer_pool_set_active(pool, FALSE);
            gst_object_unref(pool);
        }
    }
};

// Without a device, one thread hands the client a block of silence and takes one from it every 40 ms, for either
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
GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    const auto release = qScopeGuard([message] { gst_message_unref(message); });
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return GST_BUS_DROP;
    auto *stream = static_cast<Stream *>(data);
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    qCWarning(lcSound) << "The call's sound device failed:" << (error ? error->message : "unknown error");
    g_clear_error(&error);
    // Told on the main thread, where the device may stop this stream.
    if (QObject *context = stream->context.data())
        QMetaObject::invokeMethod(
            context, [client = stream->client] { client->deviceFailed(); }, Qt::QueuedConnection);
    return GST_BUS_DROP;
}

// The pipeline the description names, or none when it cannot be made.
GstElement *parse(const QString &description)
{
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// The pipeline in PLAYING, or none (and the pipeline gone) when its device cannot be opened.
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

GstElement *play(const QString &description)
{
    return startPlaying(parse(description));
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

} // namespace

GstSoundLayer::GstSoundLayer()
    : standIn(std::make_unique<StandIn>())
{
    gst_init_check(nullptr, nullptr, nullptr);
}

GstSoundLayer::~GstSoundLayer()
{
    stop(Direction::capture);
    stop(Direction::playout);
}

bool GstSoundLayer::start(Direction direction, SoundLayerClient &client)
{
    stop(direction);
    auto &slot = streams[direction == Direction::capture ? 0 : 1];
    auto stream = std::make_unique<Stream>();
    stream->client = &client;
    stream->context = &context;
    const QString caps = QString::fromLatin1(format);
    if (direction == Direction::capture) {
        const QString tail = QStringLiteral(" ! %1 ! appsink name=sink sync=false max-buffers=8 drop=true").arg(caps);
        if (soundServerAnswers())
            stream->pipeline = play(
                QStringLiteral("pulsesrc latency-time=40000 buffer-time=80000 ! audioconvert ! audioresample") + tail);
    } else {
        stream->pool = gst_buffer_pool_new();
        GstStructure *config = gst_buffer_pool_get_config(stream->pool);
        GstCaps *poolCaps = gst_caps_from_string(format);
        gst_buffer_pool_config_set_params(config, poolCaps, blockFrames * sizeof(qint16), 4, 0);
        gst_caps_unref(poolCaps);
        gst_buffer_pool_set_config(stream->pool, config);
        gst_buffer_pool_set_active(stream->pool, TRUE);
        const QString head = QStringLiteral("appsrc name=source is-live=true format=time caps=%1 max-bytes=%2 ! ")
                                 .arg(caps)
                                 .arg(2 * blockFrames * int(sizeof(qint16)));
        // The source's callbacks are set before the pipeline plays: parsed here, wired, then played.
        auto wired = [&](const QString &sink) -> GstElement * {
            GstElement *pipeline = parse(head + sink);
            if (!pipeline)
                return nullptr;
            GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
            GstAppSrcCallbacks callbacks{};
            callbacks.need_data = onNeedData;
            gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, stream.get(), nullptr);
            gst_object_unref(source);
            return startPlaying(pipeline);
        };
        stream->pipeline =
            wired(QStringLiteral("audioconvert ! audioresample ! pulsesink latency-time=20000 buffer-time=40000"));
    }
    if (!stream->pipeline) {
        // No device that way: silence is recorded, and what is played is taken in real time and dropped.
        stream->standIn = true;
        if (stream->pool) {
            gst_buffer_pool_set_active(stream->pool, FALSE);
            gst_object_unref(std::exchange(stream->pool, nullptr));
        }
        slot = std::move(stream);
        std::lock_guard guard(standIn->lock);
        const bool idle = !standIn->clients[0] && !standIn->clients[1];
        standIn->clients[direction == Direction::capture ? 0 : 1] = &client;
        if (idle)
            standIn->thread = std::thread(runStandIn, standIn.get());
        return true;
    }
    if (direction == Direction::capture) {
        GstElement *sink = gst_bin_get_by_name(GST_BIN(stream->pipeline), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onCaptured;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, stream.get(), nullptr);
        gst_object_unref(sink);
    }
    GstBus *bus = gst_element_get_bus(stream->pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, stream.get(), nullptr);
    gst_object_unref(bus);
    slot = std::move(stream);
    return true;
}

void GstSoundLayer::stop(Direction direction)
{
    const int index = direction == Direction::capture ? 0 : 1;
    if (streams[index] && streams[index]->standIn) {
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
    }
    streams[index].reset();
}

double GstSoundLayer::latency(Direction direction) const
{
    const auto &stream = streams[direction == Direction::capture ? 0 : 1];
    // The sound server's buffer, which a stand-in does not have.
    return stream && !stream->standIn ? 0.04 : 0.0;
}

double GstSoundLayer::bufferDuration(Direction) const
{
    return double(blockFrames) / rate;
}

} // namespace Platform
