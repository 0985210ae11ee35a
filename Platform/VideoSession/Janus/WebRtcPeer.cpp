#include "Platform/VideoSession/Janus/WebRtcPeer.h"

#include "Platform/VideoSession/Janus/FrameMark.h"
#include "Platform/VideoSession/Janus/FrameStamp.h"
#include "Platform/VideoSession/Janus/MainThreadQueue.h"
#include "Platform/VideoSession/Janus/PlanarPicture.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <QLoggingCategory>

extern "C" {
#include <libswscale/swscale.h>
}

#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// What feeds a sender's pictures: the camera, or the generated picture, in a pipeline of its own whose pictures go
// into the call's (its source "camera"). A camera is switched, or given up when it fails, by replacing this alone;
// the call's pipeline, its encoder and its connection go on.
struct PictureFeed {
    WebRtcPeer::State *state = nullptr;
    GstElement *pipeline = nullptr;
    GstElement *into = nullptr; // the call's picture source
    GstCaps *caps = nullptr;    // of the pictures last handed on, the feed's thread's
    CameraDevice camera;        // none: the generated picture
    quint64 generation = 0;

    PictureFeed() = default;
    PictureFeed(const PictureFeed &) = delete;
    PictureFeed &operator=(const PictureFeed &) = delete;
    ~PictureFeed()
    {
        if (pipeline) {
            GstBus *bus = gst_element_get_bus(pipeline);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
        if (into)
            gst_object_unref(into);
        if (caps)
            gst_caps_unref(caps);
    }
};

struct WebRtcPeer::State {
    WebRtcPeer::Options options;
    WebRtcPeer::Events events;
    std::shared_ptr<MainThreadQueue> queue;

    GstElement *pipeline = nullptr;
    GstElement *webrtc = nullptr;
    GstWebRTCDataChannel *channel = nullptr;
    std::mutex channelLock;

    // The newest picture, already at the size its view shows it (the box), so that painting scales nothing. A peer
    // whose view waits for each picture scales it on the thread that made it (decoding, or the camera's) into one of
    // a few pictures it reuses, and leaves it in planes: the view turns it into colours as it paints it. Any other
    // peer keeps its newest picture as it came and converts it only when asked (the scripted tablet's own picture
    // never is).
    mutable std::mutex frameLock;
    mutable QImage latest; // 32-bit xRGB (BGRA in memory), the form Qt paints without converting first
    mutable GstSample *unconverted = nullptr;
    std::shared_ptr<const PlanarPicture> latestPicture;           // a waiting view's, under frameLock
    mutable std::shared_ptr<const PlanarPicture> latestConverted; // the picture `latest` was made of
    std::atomic<std::uint64_t> box{0};                            // width << 32 | height; 0: none
    struct Converter {
        SwsContext *scaler = nullptr;          // the planes to the made size
        std::unique_ptr<PlanarPicture> planes; // the scaled picture on its way to colours
        Converter() = default;
        Converter(const Converter &) = delete;
        Converter &operator=(const Converter &) = delete;
        ~Converter() { sws_freeContext(scaler); }
    };
    mutable std::mutex convertLock;
    mutable Converter asked; // main thread, under convertLock
    Converter received;      // the decoding or camera thread
    // That thread's pictures; one is free whenever a view holds another and `latestPicture` a third.
    std::array<std::shared_ptr<PlanarPicture>, 3> made;
    // A new picture is announced, only while someone listens, and once until the main thread has taken the news.
    std::function<void()> frameListener; // main thread
    std::atomic<bool> frameWanted{false};
    std::atomic<bool> announced{false};
    bool sawVideo = false;
    bool sawAudio = false;

    std::string labelText;
    GstElement *picture = nullptr;     // where the feed's pictures go in
    std::unique_ptr<PictureFeed> feed; // main thread (and the thread that starts the peer, before it is shared)
    quint64 feeds = 0;
    GstElement *label = nullptr;   // the marked picture's text
    GstElement *capture = nullptr; // where the call audio device's microphone blocks go in, when they do
    std::time_t labelTime = 0;
    std::atomic<std::uint32_t> lastPacketMs{0}; // debug only: when the last video packet left the jitter buffer

    // The microphone's blocks not yet handed on (the sound layer's thread, under the client's bus lock).
    std::vector<std::int16_t> captured;

    AudioMeter meter;
    std::mutex renderLock;
    std::vector<std::int16_t> ring = std::vector<std::int16_t>(44100);
    std::size_t ringRead = 0;
    std::size_t ringFill = 0;

    // Work runs only while the peer lives: a peer may go while its events still wait in the session's queue. The
    // state is held while the work runs, since the work may end the peer (a failed subscriber is detached).
    std::weak_ptr<State> self;
    void post(std::function<void()> work)
    {
        queue->post([weak = self, work = std::move(work)] {
            if (const auto alive = weak.lock())
                work();
        });
    }
};

namespace {

using State = WebRtcPeer::State;

// The microphone's sound is handed to the encoder 20 ms at a time, one encoded frame: a smaller block would wake the
// capture's thread for nothing, as the encoder waits for the rest of its frame anyway.
constexpr std::size_t captureBatch = 44100 / 50;

// The road of a call's first picture, step by step, and every received picture's age (debug level: the call
// benchmarks read it). Off unless a rule asks for it: on, every picture is read for its stamp and written out as a line,
// and every video packet is timed.
Q_LOGGING_CATEGORY(lcPeer, "platform.video.peer", QtInfoMsg)

const char *role(const State *state)
{
    return state->options.sender ? "sender" : "receiver";
}

void announce(State *state)
{
    if (state->frameWanted && !state->announced.exchange(true))
        state->post([state] {
            state->announced = false;
            // A copy: the listener may replace itself.
            if (const auto listener = state->frameListener)
                listener();
        });
}

QSize boxOf(const State *state)
{
    const std::uint64_t packed = state->box.load(std::memory_order_relaxed);
    return QSize(int(packed >> 32), int(packed & 0xffffffffu));
}

// The size a picture of `from` is made at: fitted into the box, or `otherwise` without one.
QSize madeSize(const GstVideoInfo &from, QSize box, QSize otherwise)
{
    const QSize own(GST_VIDEO_INFO_WIDTH(&from), GST_VIDEO_INFO_HEIGHT(&from));
    if (box.isEmpty())
        return otherwise;
    const QSize fitted = own.scaled(box, Qt::KeepAspectRatio);
    return QSize(std::max(fitted.width(), 1), std::max(fitted.height(), 1));
}

// Scales a planar 4:2:0 picture into `into`, or copies it when it has the size of `into`; false when it cannot be
// read. The scaling library scales planes with its vector code; scaling and turning into colours in one pass goes a
// row at a time in plain code and costs two to three times as much. An enlarged picture takes the bilinear filter,
// which on planes costs less than the fast one. A shrunk one (the own picture) is averaged over the pixels each one
// covers rather than sampled, so that nothing is skipped: the converter's box filter does that at half the scaling
// library's cost for the same filter.
bool scale(State::Converter &with, const GstVideoInfo &from, GstBuffer *buffer, PlanarPicture &into)
{
    if (GST_VIDEO_INFO_FORMAT(&from) != GST_VIDEO_FORMAT_I420)
        return false;
    const QSize own(GST_VIDEO_INFO_WIDTH(&from), GST_VIDEO_INFO_HEIGHT(&from));
    const QSize size = into.size();
    const bool scaled = size != own;
    const bool shrunk = scaled && size.width() <= own.width() && size.height() <= own.height();
    if (scaled && !shrunk) {
        with.scaler = sws_getCachedContext(with.scaler, own.width(), own.height(), AV_PIX_FMT_YUV420P, size.width(),
                                           size.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!with.scaler)
            return false;
    }
    GstVideoFrame in;
    if (!gst_video_frame_map(&in, &from, buffer, GST_MAP_READ))
        return false;
    const std::uint8_t *planes[3] = {static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&in, 0)),
                                     static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&in, 1)),
                                     static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&in, 2))};
    const int strides[3] = {GST_VIDEO_FRAME_PLANE_STRIDE(&in, 0), GST_VIDEO_FRAME_PLANE_STRIDE(&in, 1),
                            GST_VIDEO_FRAME_PLANE_STRIDE(&in, 2)};
    std::uint8_t *const target[3] = {into.plane(0), into.plane(1), into.plane(2)};
    const int targetStrides[3] = {into.stride(0), into.stride(1), into.stride(2)};
    bool done = false;
    if (shrunk)
        done = libyuv::I420Scale(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], own.width(),
                                 own.height(), target[0], targetStrides[0], target[1], targetStrides[1], target[2],
                                 targetStrides[2], size.width(), size.height(), libyuv::kFilterBox)
               == 0;
    else if (scaled)
        done = sws_scale(with.scaler, planes, strides, 0, own.height(), target, targetStrides) > 0;
    else
        done = libyuv::I420Copy(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], target[0],
                                targetStrides[0], target[1], targetStrides[1], target[2], targetStrides[2],
                                size.width(), size.height())
               == 0;
    gst_video_frame_unmap(&in);
    return done;
}

// Converts a planar 4:2:0 picture into `into` (opaque 32-bit xRGB, at the size of `into`), scaled on the way.
bool convert(State::Converter &with, const GstVideoInfo &from, GstBuffer *buffer, QImage &into)
{
    if (!with.planes || with.planes->size() != into.size())
        with.planes = std::make_unique<PlanarPicture>(into.size());
    if (!scale(with, from, buffer, *with.planes))
        return false;
    with.planes->writeColours(into.rect(), into.bits(), into.bytesPerLine());
    return true;
}

bool infoOf(GstSample *sample, GstVideoInfo &info)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    return caps && gst_sample_get_buffer(sample) && gst_video_info_from_caps(&info, caps);
}

// The size a view is shown a picture at: in its box, else a sender's at half its size (views show their own picture
// small) and a receiver's at its own.
QSize shownSize(const State *state, const GstVideoInfo &from)
{
    const QSize own(GST_VIDEO_INFO_WIDTH(&from), GST_VIDEO_INFO_HEIGHT(&from));
    return madeSize(from, boxOf(state), state->options.sender ? QSize(own.width() / 4 * 2, own.height() / 4 * 2) : own);
}

// A picture kept as it came, as a view paints it. On the main thread, the one that asks.
QImage converted(const State *state, GstSample *sample)
{
    GstVideoInfo from;
    if (!infoOf(sample, from))
        return {};
    const QSize size = shownSize(state, from);
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    std::lock_guard guard(state->convertLock);
    return convert(state->asked, from, gst_sample_get_buffer(sample), picture) ? picture : QImage();
}

// A picture at the size its view paints it, in one of the peer's own pictures that no view holds any more, still in
// planes.
std::shared_ptr<const PlanarPicture> forView(State *state, GstSample *sample)
{
    GstVideoInfo from;
    if (!infoOf(sample, from))
        return nullptr;
    const QSize size = shownSize(state, from);
    std::shared_ptr<PlanarPicture> into;
    {
        // The newest picture is held by `latestPicture` as well, so it is never the one written over.
        std::lock_guard guard(state->frameLock);
        for (std::shared_ptr<PlanarPicture> &each : state->made)
            if (!each || each.use_count() == 1) {
                // What the view did with it is done before it is written again.
                std::atomic_thread_fence(std::memory_order_acquire);
                if (!each || each->size() != size)
                    each = std::make_shared<PlanarPicture>(size);
                into = each;
                break;
            }
    }
    // All of them still held (a view and someone else keep a picture each): this one gets a picture of its own.
    if (!into)
        into = std::make_shared<PlanarPicture>(size);
    if (!scale(state->received, from, gst_sample_get_buffer(sample), *into))
        return nullptr;
    return into;
}

GstFlowReturn onVideoSample(GstAppSink *sink, gpointer data)
{
    auto *state = static_cast<State *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    // A picture that a view waits for is scaled for it here, off the main thread, where it was just made; any other
    // is kept as it came and converted only if someone asks for it (see latestFrame()).
    const bool now = state->frameWanted;
    std::shared_ptr<const PlanarPicture> picture;
    if (now) {
        picture = forView(state, sample);
        gst_sample_unref(std::exchange(sample, nullptr));
        if (!picture)
            return GST_FLOW_OK;
        if (!state->options.sender && lcPeer().isDebugEnabled()) {
            const double atExact = FrameStamp::nowExact();
            const auto at = std::uint32_t(atExact);
            if (const auto stamp = FrameStamp::read(*picture))
                qCDebug(lcPeer).noquote() << role(state) << state->options.label << "picture age"
                                          << QString::number(FrameStamp::exactAge(*stamp, atExact), 'f', 3) << "ms,"
                                          << (at - state->lastPacketMs.load()) << "ms after its last packet";
        }
    }
    bool first = false;
    GstSample *before = nullptr;
    {
        std::lock_guard guard(state->frameLock);
        // A picture kept as it came is newer than a view's last.
        std::swap(state->latestPicture, picture);
        before = std::exchange(state->unconverted, sample);
        first = !state->options.sender && !state->sawVideo;
        state->sawVideo = true;
    }
    // What was there before, released outside the lock.
    picture.reset();
    if (before)
        gst_sample_unref(before);
    announce(state);
    if (first) {
        qCDebug(lcPeer).noquote() << role(state) << state->options.label << "first picture";
        state->post([state] {
            if (state->events.firstMedia)
                state->events.firstMedia(true);
        });
    }
    return GST_FLOW_OK;
}

GstFlowReturn onAudioSample(GstAppSink *sink, gpointer data)
{
    auto *state = static_cast<State *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto *samples = reinterpret_cast<const std::int16_t *>(map.data);
        const std::size_t count = map.size / 2;
        state->meter.feed(samples, count, 44100);
        {
            // Copied in at most two runs, around the ring's end; a full ring loses its oldest samples.
            std::lock_guard guard(state->renderLock);
            auto &ring = state->ring;
            const std::size_t size = ring.size();
            const std::size_t kept = std::min(count, size);
            const std::int16_t *from = samples + (count - kept);
            std::size_t at = (state->ringRead + state->ringFill) % size;
            for (std::size_t left = kept; left > 0;) {
                const std::size_t run = std::min(left, size - at);
                std::copy_n(from, run, ring.begin() + std::ptrdiff_t(at));
                from += run;
                left -= run;
                at = (at + run) % size;
            }
            const std::size_t overflow = state->ringFill + kept > size ? state->ringFill + kept - size : 0;
            state->ringRead = (state->ringRead + overflow) % size;
            state->ringFill = std::min(size, state->ringFill + kept);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    bool first = false;
    {
        std::lock_guard guard(state->frameLock);
        first = !state->sawAudio;
        state->sawAudio = true;
    }
    if (first)
        state->post([state] {
            if (state->events.firstMedia)
                state->events.firstMedia(false);
        });
    return GST_FLOW_OK;
}

GstElement *attachSink(GstElement *sink, State *state, bool video)
{
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = video ? onVideoSample : onAudioSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, state, nullptr);
    return sink;
}

void onMessageString(GstWebRTCDataChannel *, gchar *text, gpointer data)
{
    auto *state = static_cast<State *>(data);
    state->post([state, message = std::string(text ? text : "")] {
        if (state->events.dataMessage)
            state->events.dataMessage(QString::fromStdString(message));
    });
}

void onChannelOpen(GstWebRTCDataChannel *, gpointer data)
{
    auto *state = static_cast<State *>(data);
    state->post([state] {
        if (state->events.dataOpen)
            state->events.dataOpen();
    });
}

void adoptChannel(State *state, GstWebRTCDataChannel *channel)
{
    {
        std::lock_guard guard(state->channelLock);
        if (state->channel) {
            g_signal_handlers_disconnect_by_data(state->channel, state);
            g_object_unref(state->channel);
        }
        state->channel = GST_WEBRTC_DATA_CHANNEL(g_object_ref(channel));
    }
    g_signal_connect(channel, "on-message-string", G_CALLBACK(onMessageString), state);
    g_signal_connect(channel, "on-open", G_CALLBACK(onChannelOpen), state);
    GstWebRTCDataChannelState ready = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(channel, "ready-state", &ready, nullptr);
    if (ready == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN)
        onChannelOpen(channel, state);
}

void onDataChannel(GstElement *, GstWebRTCDataChannel *channel, gpointer data)
{
    adoptChannel(static_cast<State *>(data), channel);
}

void onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data)
{
    auto *state = static_cast<State *>(data);
    state->post([state, mline, text = std::string(candidate ? candidate : "")] {
        if (state->events.localCandidate)
            state->events.localCandidate(mline, QString::fromStdString(text));
    });
}

void onGatheringState(GstElement *webrtc, GParamSpec *, gpointer data)
{
    GstWebRTCICEGatheringState gathering = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
    g_object_get(webrtc, "ice-gathering-state", &gathering, nullptr);
    if (gathering != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
        return;
    auto *state = static_cast<State *>(data);
    state->post([state] {
        if (state->events.gatheringDone)
            state->events.gatheringDone();
    });
}

void onConnectionState(GstElement *webrtc, GParamSpec *, gpointer data)
{
    GstWebRTCPeerConnectionState connection = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &connection, nullptr);
    auto *state = static_cast<State *>(data);
    if (connection == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED
        || connection == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) {
        const bool connected = connection == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED;
        qCDebug(lcPeer).noquote() << role(state) << state->options.label << (connected ? "connected" : "failed");
        state->post([state, connected] {
            if (state->events.connectionState)
                state->events.connectionState(connected);
        });
    }
}

void fail(State *state, std::string message)
{
    state->post([state, message = std::move(message)] {
        if (state->events.failed)
            state->events.failed(QString::fromStdString(message));
    });
}

void publishLocal(State *state, GstWebRTCSessionDescription *description)
{
    gchar *text = gst_sdp_message_as_text(description->sdp);
    const bool offer = description->type == GST_WEBRTC_SDP_TYPE_OFFER;
    state->post([state, offer, sdp = std::string(text)] {
        if (state->events.localDescription)
            state->events.localDescription(offer ? QStringLiteral("offer") : QStringLiteral("answer"),
                                           QString::fromStdString(sdp));
    });
    g_free(text);
}

// The DTLS role of an answer to an offer that leaves it open (a=setup:actpass): this side waits for the server's
// handshake (passive) rather than starting it (active, what webrtcbin picks). The server starts its handshake only
// once its own side of the connection is ready; a handshake started from here as soon as this side's connectivity
// checks pass could reach the server a moment before that, be dropped, and be sent again only after DTLS's
// one-second retransmission timer: a call's first picture then came a second late.
void answerPassively(GstWebRTCSessionDescription *answer, const GstSDPMessage *offer)
{
    if (!offer)
        return;
    const guint count = std::min(gst_sdp_message_medias_len(answer->sdp), gst_sdp_message_medias_len(offer));
    for (guint index = 0; index < count; ++index) {
        const char *offered = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(offer, index), "setup");
        if (!offered)
            offered = gst_sdp_message_get_attribute_val(offer, "setup");
        if (!offered || !g_str_equal(offered, "actpass"))
            continue;
        auto *media = const_cast<GstSDPMedia *>(gst_sdp_message_get_media(answer->sdp, index));
        for (guint at = 0; at < gst_sdp_media_attributes_len(media); ++at) {
            const GstSDPAttribute *attribute = gst_sdp_media_get_attribute(media, at);
            if (g_str_equal(attribute->key, "setup") && attribute->value && g_str_equal(attribute->value, "active")) {
                GstSDPAttribute passive{};
                gst_sdp_attribute_set(&passive, "setup", "passive");
                gst_sdp_media_replace_attribute(media, at, &passive);
            }
        }
    }
}

void onDescriptionCreated(GstPromise *promise, gpointer data, const char *field)
{
    auto *state = static_cast<State *>(data);
    if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
        gst_promise_unref(promise);
        fail(state, "the description could not be made");
        return;
    }
    const GstStructure *reply = gst_promise_get_reply(promise);
    GstWebRTCSessionDescription *description = nullptr;
    if (reply)
        gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
    gst_promise_unref(promise);
    if (!description) {
        fail(state, "the description could not be made");
        return;
    }
    if (description->type == GST_WEBRTC_SDP_TYPE_ANSWER) {
        GstWebRTCSessionDescription *offer = nullptr;
        g_object_get(state->webrtc, "remote-description", &offer, nullptr);
        answerPassively(description, offer ? offer->sdp : nullptr);
        if (offer)
            gst_webrtc_session_description_free(offer);
    }
    g_signal_emit_by_name(state->webrtc, "set-local-description", description, nullptr);
    publishLocal(state, description);
    gst_webrtc_session_description_free(description);
}

void onOfferCreated(GstPromise *promise, gpointer data)
{
    onDescriptionCreated(promise, data, "offer");
}
void onAnswerCreated(GstPromise *promise, gpointer data)
{
    onDescriptionCreated(promise, data, "answer");
}

void onNegotiationNeeded(GstElement *webrtc, gpointer data)
{
    GstPromise *promise = gst_promise_new_with_change_func(onOfferCreated, data, nullptr);
    g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
}

void onRemoteOfferSet(GstPromise *promise, gpointer data)
{
    auto *state = static_cast<State *>(data);
    gst_promise_unref(promise);
    GstPromise *answer = gst_promise_new_with_change_func(onAnswerCreated, state, nullptr);
    g_signal_emit_by_name(state->webrtc, "create-answer", nullptr, answer);
}

GstPadProbeReturn onVideoPacket(GstPad *, GstPadProbeInfo *, gpointer data)
{
    static_cast<State *>(data)->lastPacketMs = FrameStamp::nowMs();
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onFirstPacket(GstPad *, GstPadProbeInfo *, gpointer data)
{
    auto *state = static_cast<State *>(data);
    qCDebug(lcPeer).noquote() << role(state) << state->options.label << "first video packet";
    return GST_PAD_PROBE_REMOVE;
}

void linkDecoder(State *state, GstPad *pad, bool video)
{
    const char *description =
        // Decoded on the jitter buffer's own thread: a queue would only add a hop.
        // The picture is converted for its view as it is taken (see received()).
        video ? "rtpvp8depay ! vp8dec ! appsink name=sink caps=video/x-raw,format=I420 max-buffers=1 drop=true "
                "sync=false"
              : "rtpopusdepay ! opusdec ! audioconvert ! audioresample ! "
                "audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved ! appsink name=sink sync=true";
    GError *error = nullptr;
    GstElement *bin = gst_parse_bin_from_description(description, TRUE, &error);
    if (!bin) {
        fail(state, error ? error->message : "decoder");
        g_clear_error(&error);
        return;
    }
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
    attachSink(sink, state, video);
    gst_object_unref(sink);
    gst_bin_add(GST_BIN(state->pipeline), bin);
    gst_element_sync_state_with_parent(bin);
    GstPad *sinkPad = gst_element_get_static_pad(bin, "sink");
    if (video && lcPeer().isDebugEnabled()) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onFirstPacket, state, nullptr);
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onVideoPacket, state, nullptr);
    }
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    auto *state = static_cast<State *>(data);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure *structure = gst_caps_get_structure(caps, 0);
    const gchar *media = gst_structure_get_string(structure, "media");
    const bool video = media && g_str_equal(media, "video");
    const bool audio = media && g_str_equal(media, "audio");
    gst_caps_unref(caps);
    if (video || audio)
        linkDecoder(state, pad, video);
}

// webrtcbin's funnel puts a bundle's sound and pictures on one stream, and hands on the segment of the one it passes
// each time it changes from one to the other: with nearly every packet, through a dozen pads down to the socket. Both
// segments are the same, so one already there goes no further.
GstPadProbeReturn onFunnelEvent(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return GST_PAD_PROBE_OK;
    GstPad *peer = gst_pad_get_peer(pad);
    if (!peer)
        return GST_PAD_PROBE_OK;
    bool same = false;
    if (GstEvent *there = gst_pad_get_sticky_event(peer, GST_EVENT_SEGMENT, 0)) {
        const GstSegment *had = nullptr;
        const GstSegment *next = nullptr;
        gst_event_parse_segment(there, &had);
        gst_event_parse_segment(event, &next);
        same = gst_segment_is_equal(had, next);
        gst_event_unref(there);
    }
    gst_object_unref(peer);
    return same ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// webrtcbin paces what it sends by the clock, each packet held until its time plus the latency the sources upstream
// report, and a live picture source reports one frame. Whether that latency reached the pacing element depended on
// when the pipeline last asked for it: once it did (often from the second call in a process on), every picture left a
// frame late. The sources here are live and their packets go out as soon as they are made.
void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return;
    if (g_str_equal(GST_OBJECT_NAME(factory), "clocksync")) {
        g_object_set(element, "sync", FALSE, nullptr);
    } else if (g_str_equal(GST_OBJECT_NAME(factory), "rtpfunnel")) {
        if (GstPad *out = gst_element_get_static_pad(element, "src")) {
            gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onFunnelEvent, nullptr, nullptr);
            gst_object_unref(out);
        }
    }
}

// Nothing else reads the bus: a message passed on would wait in it until the pipeline stops. A message dropped here
// is this handler's to release; kept, it would hold its source element and with it the whole pipeline for good.
GstBusSyncReply onPeerBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        fail(static_cast<State *>(data), error ? error->message : "pipeline error");
        g_clear_error(&error);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

GstPadProbeReturn onCameraFrame(GstPad *, GstPadProbeInfo *, gpointer data)
{
    auto *state = static_cast<State *>(data);
    // The name and the time of day, rendered again only when the second changes.
    const std::time_t now = std::time(nullptr);
    if (state->label && now != state->labelTime) {
        state->labelTime = now;
        std::tm local{};
        localtime_r(&now, &local);
        char clock[16];
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        const std::string text = state->labelText + "  " + clock;
        g_object_set(state->label, "text", text.c_str(), nullptr);
    }
    return GST_PAD_PROBE_OK;
}

// --- the picture's feed -------------------------------------------------------------------------------------

// The caps the encoder is handed pictures in.
GstCaps *pictureCaps(QSize size, int rate)
{
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, size.width(),
                               "height", G_TYPE_INT, size.height(), "framerate", GST_TYPE_FRACTION, rate, 1, nullptr);
}

// A picture of the feed goes on into the call's source, stamped there with the call's own clock.
GstFlowReturn onFeedSample(GstAppSink *sink, gpointer data)
{
    auto *feed = static_cast<PictureFeed *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstCaps *caps = gst_sample_get_caps(sample);
    if (caps && (!feed->caps || !gst_caps_is_equal(caps, feed->caps))) {
        gst_caps_replace(&feed->caps, caps);
        gst_app_src_set_caps(GST_APP_SRC(feed->into), caps);
    }
    if (GstBuffer *picture = gst_sample_get_buffer(sample)) {
        // Shares the picture's memory; only its times are the call's.
        GstBuffer *buffer = gst_buffer_copy(picture);
        GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
        gst_app_src_push_buffer(GST_APP_SRC(feed->into), buffer);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void useCamera(State *state, CameraDevice camera);

// A camera that fails (unplugged, taken by another program) is given up for the generated picture, on the main
// thread; a feed replaced meanwhile is left alone.
GstBusSyncReply onFeedMessage(GstBus *, GstMessage *message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        auto *feed = static_cast<PictureFeed *>(data);
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        qCWarning(lcPeer) << "the camera failed:" << (error ? error->message : "unknown error");
        g_clear_error(&error);
        State *state = feed->state;
        state->post([state, generation = feed->generation] {
            if (state->feed && state->feed->generation == generation && state->feed->camera)
                useCamera(state, nullptr);
        });
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The generated picture: plain, in the peer's colour.
GstElement *generatedPictures(const State *state)
{
    const QString colour = QStringLiteral("0x%1").arg(state->options.colour, 8, 16, QLatin1Char('0'));
    const QString description =
        QStringLiteral("videotestsrc name=source is-live=true pattern=solid-color foreground-color=%1 ! "
                       "video/x-raw,format=I420,width=640,height=480,framerate=15/1 ! "
                       "appsink name=out sync=false max-buffers=1 drop=true")
            .arg(colour);
    return gst_parse_launch(description.toUtf8().constData(), nullptr);
}

// The camera's pictures in the mode chosen for it, converted, shrunk and thinned out to what the encoder takes.
GstElement *cameraPictures(const CameraDevice &camera, const CameraMode &mode)
{
    GstElement *source = gst_device_create_element(camera.get(), nullptr);
    if (!source)
        return nullptr;
    const QString description =
        QStringLiteral("capsfilter name=mode ! %1videoconvert ! videoscale ! videorate drop-only=true ! "
                       "video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1 ! "
                       "appsink name=out sync=false max-buffers=1 drop=true")
            .arg(mode.jpeg ? QStringLiteral("jpegdec ! ") : QString())
            .arg(mode.sent.width())
            .arg(mode.sent.height())
            .arg(mode.framesPerSecond);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        gst_object_unref(gst_object_ref_sink(source));
        return nullptr;
    }
    GstElement *filter = gst_bin_get_by_name(GST_BIN(pipeline), "mode");
    GstCaps *taken = gst_caps_new_simple(mode.jpeg ? "image/jpeg" : "video/x-raw", "width", G_TYPE_INT,
                                         mode.taken.width(), "height", G_TYPE_INT, mode.taken.height(), nullptr);
    g_object_set(filter, "caps", taken, nullptr);
    gst_caps_unref(taken);
    gst_bin_add(GST_BIN(pipeline), source);
    const bool linked = gst_element_link(source, filter);
    gst_object_unref(filter);
    if (!linked) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// A feed of the camera, or of the generated picture without one or when the camera cannot be opened; started.
std::unique_ptr<PictureFeed> startFeed(State *state, CameraDevice camera)
{
    auto feed = std::make_unique<PictureFeed>();
    feed->state = state;
    feed->into = GST_ELEMENT(gst_object_ref(state->picture));
    feed->generation = ++state->feeds;
    QSize size(640, 480);
    int rate = 15;
    if (camera) {
        GstCaps *offered = gst_device_get_caps(camera.get());
        const CameraMode mode = cameraModeFor(offered);
        if (offered)
            gst_caps_unref(offered);
        feed->pipeline = cameraPictures(camera, mode);
        size = mode.sent;
        rate = mode.framesPerSecond;
        feed->camera = camera;
    }
    if (!feed->pipeline) {
        feed->camera = nullptr;
        feed->pipeline = generatedPictures(state);
        size = QSize(640, 480);
        rate = 15;
    }
    if (!feed->pipeline)
        return nullptr;
    GstCaps *caps = pictureCaps(size, rate);
    gst_app_src_set_caps(GST_APP_SRC(feed->into), caps);
    gst_caps_unref(caps);
    GstElement *out = gst_bin_get_by_name(GST_BIN(feed->pipeline), "out");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onFeedSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, feed.get(), nullptr);
    gst_object_unref(out);
    GstBus *bus = gst_element_get_bus(feed->pipeline);
    gst_bus_set_sync_handler(bus, onFeedMessage, feed.get(), nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(feed->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(lcPeer) << "the camera could not be opened";
        return feed->camera ? startFeed(state, nullptr) : nullptr;
    }
    return feed;
}

void useCamera(State *state, CameraDevice camera)
{
    if (!state->picture)
        return;
    // The old feed stops first: a camera may be opened by one reader at a time.
    state->feed.reset();
    state->feed = startFeed(state, std::move(camera));
}

QString senderDescription(const WebRtcPeer::Options &options)
{
    QString label = options.label;
    label.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    // Every hop between threads costs a wake-up per picture or sound block, so there are few: the picture comes in
    // from its feed, is kept for the preview on the source's thread, and encoded and sent on one more; the sound
    // likewise. The queues before the encoders drop the oldest rather than hold up the sources, and what they drop
    // is never sent late: until the connection is up, nothing can go.
    // The picture goes to the encoder first: the preview's branch then makes the view's picture of it on this
    // thread without holding it up.
    const QString marks =
        options.marks ? QStringLiteral("framemark ! textoverlay name=label text=\"%1\" valignment=top halignment=left "
                                       "font-desc=\"Sans 18\" ! ")
                            .arg(label)
                      : QString();
    const QString video =
        QStringLiteral("appsrc name=camera is-live=true format=time do-timestamp=true leaky-type=downstream "
                       "max-buffers=2 max-bytes=0 max-time=0 ! ")
        + marks
        + QStringLiteral(
            "tee name=split ! "
            "queue name=videoencoding leaky=downstream max-size-buffers=2 max-size-bytes=0 max-size-time=0 ! "
            "valve name=videovalve drop=false ! vp8enc deadline=1 keyframe-max-dist=30 cpu-used=8 ! "
            "rtpvp8pay pt=96 ! application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! webrtc. "
            "split. ! appsink name=preview max-buffers=1 drop=true sync=false async=false ");
    // Sound from the call's audio device comes through the source's own queue, which drops the oldest as the
    // encoding queue does, and is encoded on the source's thread: one hop fewer for every block.
    const QString source =
        options.soundFromDevice
            ? QStringLiteral("appsrc name=capture is-live=true format=time do-timestamp=true leaky-type=downstream "
                             "max-bytes=0 max-time=200000000 "
                             "caps=audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved ")
            : QStringLiteral("audiotestsrc name=tone is-live=true wave=sine freq=440 volume=0 samplesperbuffer=960 ");
    const QString encodingQueue = options.soundFromDevice
                                      ? QString()
                                      : QStringLiteral("queue name=audioencoding leaky=downstream max-size-buffers=0 "
                                                       "max-size-bytes=0 max-size-time=200000000 ! ");
    // Sound is encoded in the standard 20 ms frames.
    const QString audio =
        source
        + QStringLiteral(
            "! audioconvert ! audioresample ! audio/x-raw,rate=48000,channels=1 ! volume name=microphone ! ")
        + encodingQueue
        + QStringLiteral("opusenc frame-size=20 ! rtpopuspay pt=111 ! "
                         "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000 ! webrtc. ");
    return video + audio;
}

} // namespace

WebRtcPeer::WebRtcPeer(Options options, Events events, std::shared_ptr<MainThreadQueue> queue)
    : state(std::make_shared<State>())
{
    state->options = std::move(options);
    state->events = std::move(events);
    state->queue = std::move(queue);
    state->labelText = state->options.label.toStdString();
    state->captured.reserve(2 * captureBatch);
    state->self = state;
}

WebRtcPeer::~WebRtcPeer()
{
    state->feed.reset();
    if (state->picture)
        gst_object_unref(state->picture);
    if (state->pipeline) {
        gst_element_set_state(state->pipeline, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(state->pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        {
            std::lock_guard guard(state->channelLock);
            if (state->channel) {
                g_signal_handlers_disconnect_by_data(state->channel, state.get());
                g_object_unref(state->channel);
                state->channel = nullptr;
            }
        }
        g_signal_handlers_disconnect_by_data(state->webrtc, state.get());
        gst_object_unref(state->webrtc);
        if (state->label)
            gst_object_unref(state->label);
        if (state->capture)
            gst_object_unref(state->capture);
        gst_object_unref(state->pipeline);
        if (state->unconverted)
            gst_sample_unref(state->unconverted);
        // The pipeline's picture buffers were allocated on its streaming threads, each with a heap arena of its
        // own, and an arena keeps what it freed once its thread has ended: without this the resident size grew by
        // about 50 MiB with every call.
        malloc_trim(0);
    }
}

bool WebRtcPeer::start(QString *error)
{
    const QString description =
        QStringLiteral("webrtcbin name=webrtc bundle-policy=max-bundle latency=%1 ").arg(state->options.latencyMs)
        + (state->options.sender ? senderDescription(state->options) : QString());
    if (state->options.marks)
        FrameMark::registerElement();
    GError *parseError = nullptr;
    state->pipeline =
        gst_parse_launch_full(description.toUtf8().constData(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &parseError);
    if (!state->pipeline || parseError) {
        if (error)
            *error = QString::fromUtf8(parseError ? parseError->message : "pipeline");
        g_clear_error(&parseError);
        if (state->pipeline)
            gst_object_unref(std::exchange(state->pipeline, nullptr));
        return false;
    }
    // A receiver's description is one element, which parsing hands back bare.
    if (!GST_IS_PIPELINE(state->pipeline)) {
        GstElement *pipeline = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline), state->pipeline);
        state->pipeline = pipeline;
    }
    state->webrtc = gst_bin_get_by_name(GST_BIN(state->pipeline), "webrtc");

    // A named address is the only one gathered on (the ICE library gathers on every address but loopback
    // otherwise).
    GstObject *ice = nullptr;
    g_object_get(state->webrtc, "ice-agent", &ice, nullptr);
    if (ice && !state->options.iceAddress.isEmpty()) {
        gboolean added = FALSE;
        g_signal_emit_by_name(ice, "add-local-ip-address", state->options.iceAddress.toUtf8().constData(), &added);
    }
    // Calls go through the media server, which both sides reach without help: the ICE library's search for a router
    // to open ports on (UPnP) kept a thread of every peer reading the local network's device announcements for as
    // long as the call lasted.
    if (ice && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
        GObject *agent = nullptr;
        g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            g_object_set(agent, "upnp", FALSE, nullptr);
            g_object_unref(agent);
        }
    }
    if (ice)
        gst_object_unref(ice);

    GstBus *bus = gst_element_get_bus(state->pipeline);
    gst_bus_set_sync_handler(bus, onPeerBusMessage, state.get(), nullptr);
    gst_object_unref(bus);

    State *raw = state.get();
    g_signal_connect(state->webrtc, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
    g_signal_connect(state->webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), raw);
    g_signal_connect(state->webrtc, "notify::ice-gathering-state", G_CALLBACK(onGatheringState), raw);
    g_signal_connect(state->webrtc, "notify::connection-state", G_CALLBACK(onConnectionState), raw);
    if (state->options.sender) {
        g_signal_connect(state->webrtc, "on-negotiation-needed", G_CALLBACK(onNegotiationNeeded), raw);
        GstElement *preview = gst_bin_get_by_name(GST_BIN(state->pipeline), "preview");
        attachSink(preview, raw, true);
        gst_object_unref(preview);
        // A marked picture carries its name and the time of day (its stamp and number come from the mark).
        state->label = gst_bin_get_by_name(GST_BIN(state->pipeline), "label");
        // Looked up once: a lookup walks every element of the pipeline, webrtcbin's own included.
        state->capture = gst_bin_get_by_name(GST_BIN(state->pipeline), "capture");
        state->picture = gst_bin_get_by_name(GST_BIN(state->pipeline), "camera");
        if (state->label) {
            GstPad *pad = gst_element_get_static_pad(state->picture, "src");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onCameraFrame, raw, nullptr);
            gst_object_unref(pad);
        }
    } else {
        g_signal_connect(state->webrtc, "pad-added", G_CALLBACK(onPadAdded), raw);
        g_signal_connect(state->webrtc, "on-data-channel", G_CALLBACK(onDataChannel), raw);
    }

    gst_element_set_state(state->pipeline, GST_STATE_READY);
    // A receiver opens a channel of its own too: the SCTP association with the server starts only once this side
    // has a channel, and only then can the server hand on the sender's messages.
    {
        GstWebRTCDataChannel *channel = nullptr;
        g_signal_emit_by_name(state->webrtc, "create-data-channel", "signals", nullptr, &channel);
        if (channel) {
            adoptChannel(raw, channel);
            g_object_unref(channel);
        }
    }
    if (gst_element_set_state(state->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        if (error)
            *error = QStringLiteral("the media pipeline did not start");
        return false;
    }
    if (state->picture) {
        state->feed = startFeed(raw, state->options.camera);
        if (!state->feed) {
            if (error)
                *error = QStringLiteral("the picture could not be made");
            return false;
        }
    }
    return true;
}

void WebRtcPeer::setRemoteDescription(const QString &type, const QString &sdp)
{
    GstSDPMessage *message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        fail(state.get(), "the remote description could not be read");
        return;
    }
    const bool offer = type == QLatin1String("offer");
    GstWebRTCSessionDescription *description =
        gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    GstPromise *promise = offer ? gst_promise_new_with_change_func(onRemoteOfferSet, state.get(), nullptr) : nullptr;
    g_signal_emit_by_name(state->webrtc, "set-remote-description", description, promise);
    gst_webrtc_session_description_free(description);
}

void WebRtcPeer::addRemoteCandidate(unsigned mline, const QString &candidate)
{
    g_signal_emit_by_name(state->webrtc, "add-ice-candidate", mline, candidate.toUtf8().constData());
}

bool WebRtcPeer::sendData(const QString &text)
{
    std::lock_guard guard(state->channelLock);
    if (!state->channel)
        return false;
    GstWebRTCDataChannelState ready = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(state->channel, "ready-state", &ready, nullptr);
    if (ready != GST_WEBRTC_DATA_CHANNEL_STATE_OPEN)
        return false;
    gst_webrtc_data_channel_send_string(state->channel, text.toUtf8().constData());
    return true;
}

namespace {
void setOn(GstElement *pipeline, const char *name, const char *property, gboolean value)
{
    if (!pipeline)
        return;
    if (GstElement *element = gst_bin_get_by_name(GST_BIN(pipeline), name)) {
        g_object_set(element, property, value, nullptr);
        gst_object_unref(element);
    }
}
} // namespace

void WebRtcPeer::setVideoOn(bool on)
{
    setOn(state->pipeline, "videovalve", "drop", !on);
}

void WebRtcPeer::setAudioOn(bool on)
{
    setOn(state->pipeline, "microphone", "mute", !on);
}

void WebRtcPeer::setTone(double hertz)
{
    if (!state->pipeline)
        return;
    if (GstElement *tone = gst_bin_get_by_name(GST_BIN(state->pipeline), "tone")) {
        if (hertz > 0)
            g_object_set(tone, "freq", hertz, "volume", 0.4, nullptr);
        else
            g_object_set(tone, "volume", 0.0, nullptr);
        gst_object_unref(tone);
    }
}

void WebRtcPeer::setCamera(CameraDevice camera)
{
    if (!state->feed || state->feed->camera == camera)
        return;
    useCamera(state.get(), std::move(camera));
}

QImage WebRtcPeer::latestFrame() const
{
    GstSample *sample = nullptr;
    std::shared_ptr<const PlanarPicture> picture;
    {
        std::lock_guard guard(state->frameLock);
        // A waiting view's picture is turned into colours once for whoever asks.
        picture = state->latestPicture;
        if (picture && picture == state->latestConverted)
            return state->latest;
        if (!picture)
            sample = std::exchange(state->unconverted, nullptr);
        if (!picture && !sample)
            return state->latest;
    }
    if (picture) {
        const QImage image = picture->toImage();
        std::lock_guard guard(state->frameLock);
        state->latest = image;
        state->latestConverted = std::move(picture);
        return image;
    }
    const QImage image = converted(state.get(), sample);
    gst_sample_unref(sample);
    std::lock_guard guard(state->frameLock);
    if (!image.isNull())
        state->latest = image;
    return state->latest;
}

std::shared_ptr<const VideoPicture> WebRtcPeer::latestPicture() const
{
    std::lock_guard guard(state->frameLock);
    return state->latestPicture;
}

void WebRtcPeer::setFrameBox(QSize box)
{
    const std::uint64_t packed =
        box.isEmpty() ? 0 : (std::uint64_t(std::uint32_t(box.width())) << 32) | std::uint32_t(box.height());
    state->box.store(packed, std::memory_order_relaxed);
}

void WebRtcPeer::setFrameListener(std::function<void()> listener)
{
    state->frameWanted = bool(listener);
    state->frameListener = std::move(listener);
}

const AudioMeter &WebRtcPeer::meter() const
{
    return state->meter;
}

void WebRtcPeer::pushCapture(const std::int16_t *samples, std::size_t count)
{
    if (!state->pipeline || count == 0)
        return;
    auto &batch = state->captured;
    batch.insert(batch.end(), samples, samples + count);
    if (batch.size() < captureBatch)
        return;
    if (state->capture) {
        GstBuffer *buffer = gst_buffer_new_memdup(batch.data(), batch.size() * sizeof(std::int16_t));
        gst_app_src_push_buffer(GST_APP_SRC(state->capture), buffer);
    }
    batch.clear();
}

std::size_t WebRtcPeer::readRender(std::int16_t *samples, std::size_t count)
{
    std::lock_guard guard(state->renderLock);
    const auto &ring = state->ring;
    const std::size_t delivered = std::min(count, state->ringFill);
    const std::size_t first = std::min(delivered, ring.size() - state->ringRead);
    std::copy_n(ring.begin() + std::ptrdiff_t(state->ringRead), first, samples);
    std::copy_n(ring.begin(), delivered - first, samples + first);
    state->ringRead = (state->ringRead + delivered) % ring.size();
    state->ringFill -= delivered;
    return delivered;
}

} // namespace Platform
