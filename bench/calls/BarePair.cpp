// The floor under a call: two bare webrtcbin peers in one video room of the media server, with the app's codecs
// (VP8 at 640x480 15 fps, Opus in 20 ms frames) and the same receivers' jitter buffer, and nothing else: no call
// control, no screens. Each participant sends what its end of the app's call sends: a plain picture with its time
// stamp and number (the app's picture mark) under a label and the time of day, and a tone from a 44.1 kHz source
// resampled for the encoder, as the call's audio device records; what it receives is decoded, the sound played at
// its pace into nothing. Peer A ("tablet") joins and publishes first; then peer B ("relative") joins, publishes and
// subscribes to A, as the relative does who answers a ringing call. Prints one line of JSON: B's steps to its first
// picture of A (ms from B's start), and the glass-to-glass delay of every picture both ways for a while after.
//     bench-calls-bare --url http://127.0.0.1:<port>/janus --ice 127.0.0.1 --room <room> --tokens <a>,<b>
//                      [--latency 100] [--glass-seconds 10] [--data-channels] [--side tablet|relative]
//                      [--picture-hop]
// --data-channels: every peer opens a data channel, as the app's do, so that the pair has the app's WebRTC transport
// (SCTP over DTLS beside the media): the floor for the CPU a call takes.
// --side: only that participant, in this process, so that each end's CPU can be read alone. It says "sending" once
// its publisher is connected and "picture" at its first picture of the other, and stops when its input closes.
// --picture-hop: each picture is made and marked in a pipeline of its own and handed into the call's through an
// application source, as the app's camera road does, so that the delay and the CPU of that hand-over can be read
// (the line of JSON carries the process's CPU over the glass-to-glass window, cpu_percent).
// The room and its tokens come from the caller (bench-calls makes them); see bench/calls/CallBench.cpp.
#include "Platform/VideoSession/Janus/FrameMark.h"
#include "Platform/VideoSession/Janus/FrameStamp.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

using Platform::FrameStamp::nowMs;

namespace {

struct Settings {
    QUrl url;
    QString ice;
    QString room;
    unsigned latency = 100;
    bool dataChannels = false;
    bool readStamps = true; // every received picture's age
    bool pictureHop = false;
};

// What one participant sends: the scripted tablet's picture and tone, or the app's end (the bench's microphone
// hears a tone of 440 Hz at half volume).
struct Sent {
    QString colour;
    QString label;
    QString tone;
};
const Sent tabletSends{QStringLiteral("0xff20c040"), QStringLiteral("tablet"), QStringLiteral("freq=880 volume=0.4")};
const Sent relativeSends{QStringLiteral("0xff2a7fff"), QStringLiteral("relative"),
                         QStringLiteral("freq=440 volume=0.5")};

QString idText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString::number(qint64(value.toDouble()));
}

// Work for the main thread from a media thread.
void onMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// One webrtcbin: a sender of the generated picture (stamped and numbered, as the app's) and a silent tone, or a
// receiver that decodes.
class Peer {
public:
    struct Times {
        std::optional<std::uint32_t> connected, firstPacket, firstPicture;
    };
    std::function<void(const QString &type, const QString &sdp)> onDescription;
    std::function<void(unsigned mline, const QString &candidate)> onCandidate;
    std::function<void()> onGathered;
    std::mutex lock;
    Times times;
    QList<double> ages;

    Peer(const Sent *sends, const Settings &settings)
        : sender(sends != nullptr)
        , readStamps(settings.readStamps)
    {
        QString description =
            QStringLiteral("webrtcbin name=webrtc bundle-policy=max-bundle latency=%1 ").arg(settings.latency);
        // The picture: made and marked in the call's pipeline; or, with the hop, made and marked in a pipeline of
        // its own whose pictures go into the call's through an application source, as the app's camera road does.
        const QString picture = QStringLiteral("video/x-raw,format=I420,width=640,height=480,framerate=15/1");
        const QString made = sends ? QStringLiteral("videotestsrc is-live=true pattern=solid-color "
                                                    "foreground-color=%1 ! %2 ! framemark")
                                         .arg(sends->colour, picture)
                                   : QString();
        if (sends && settings.pictureHop)
            feed = gst_parse_launch(
                (made + QStringLiteral(" ! appsink name=out sync=false max-buffers=1 drop=true")).toUtf8().constData(),
                nullptr);
        if (sends)
            description +=
                (settings.pictureHop
                     ? QStringLiteral("appsrc name=camera is-live=true format=time do-timestamp=true "
                                      "leaky-type=downstream max-buffers=2 max-bytes=0 max-time=0 caps=%1")
                           .arg(picture)
                     : made)
                + QStringLiteral(
                      " ! clockoverlay text=\"%1\" time-format=%H:%M:%S valignment=top halignment=left "
                      "font-desc=\"Sans 18\" ! queue ! "
                      "vp8enc deadline=1 keyframe-max-dist=30 cpu-used=8 ! rtpvp8pay pt=96 ! "
                      "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! webrtc. "
                      "audiotestsrc is-live=true wave=sine %2 samplesperbuffer=882 ! "
                      "audio/x-raw,rate=44100,channels=1 ! audioconvert ! audioresample ! "
                      "audio/x-raw,rate=48000,channels=1 ! opusenc frame-size=20 ! rtpopuspay pt=111 ! "
                      "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000 ! webrtc. ")
                      .arg(sends->label, sends->tone);
        GError *error = nullptr;
        pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        if (error)
            qFatal("pipeline: %s", error->message);
        if (!GST_IS_PIPELINE(pipeline)) {
            GstElement *bin = gst_pipeline_new(nullptr);
            gst_bin_add(GST_BIN(bin), pipeline);
            pipeline = bin;
        }
        webrtc = gst_bin_get_by_name(GST_BIN(pipeline), "webrtc");
        GstObject *agent = nullptr;
        g_object_get(webrtc, "ice-agent", &agent, nullptr);
        gboolean added = FALSE;
        g_signal_emit_by_name(agent, "add-local-ip-address", settings.ice.toUtf8().constData(), &added);
        gst_object_unref(agent);
        g_signal_connect(webrtc, "on-ice-candidate", G_CALLBACK(+[](GstElement *, guint mline, gchar *c, Peer *p) {
                             onMain([p, mline, text = QString::fromUtf8(c)] { p->onCandidate(mline, text); });
                         }),
                         this);
        g_signal_connect(webrtc, "notify::ice-gathering-state", G_CALLBACK(+[](GstElement *w, GParamSpec *, Peer *p) {
                             GstWebRTCICEGatheringState state;
                             g_object_get(w, "ice-gathering-state", &state, nullptr);
                             if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
                                 onMain([p] { p->onGathered(); });
                         }),
                         this);
        g_signal_connect(webrtc, "notify::connection-state", G_CALLBACK(+[](GstElement *w, GParamSpec *, Peer *p) {
                             GstWebRTCPeerConnectionState state;
                             g_object_get(w, "connection-state", &state, nullptr);
                             if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) {
                                 std::lock_guard guard(p->lock);
                                 p->times.connected = nowMs();
                             }
                         }),
                         this);
        if (sender) {
            g_signal_connect(webrtc, "on-negotiation-needed", G_CALLBACK(+[](GstElement *w, Peer *p) {
                                 g_signal_emit_by_name(w, "create-offer", nullptr,
                                                       gst_promise_new_with_change_func(described, p, nullptr));
                             }),
                             this);
        } else {
            g_signal_connect(webrtc, "pad-added", G_CALLBACK(padAdded), this);
        }
        if (settings.dataChannels) {
            // Made before the pipeline plays, as the app's peers make theirs; the receiver's too, which the SCTP
            // association waits for.
            gst_element_set_state(pipeline, GST_STATE_READY);
            GstWebRTCDataChannel *channel = nullptr;
            g_signal_emit_by_name(webrtc, "create-data-channel", "signals", nullptr, &channel);
            if (!channel)
                qFatal("no data channel");
            g_object_unref(channel);
        }
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        if (feed) {
            GstElement *camera = gst_bin_get_by_name(GST_BIN(pipeline), "camera");
            GstElement *out = gst_bin_get_by_name(GST_BIN(feed), "out");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = +[](GstAppSink *sink, gpointer into) {
                GstSample *sample = gst_app_sink_pull_sample(sink);
                if (!sample)
                    return GST_FLOW_OK;
                // The picture's memory is shared; its times are the call's.
                GstBuffer *buffer = gst_buffer_copy(gst_sample_get_buffer(sample));
                GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
                GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
                gst_app_src_push_buffer(GST_APP_SRC(into), buffer);
                gst_sample_unref(sample);
                return GST_FLOW_OK;
            };
            gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, camera, gst_object_unref);
            gst_object_unref(out);
            gst_element_set_state(feed, GST_STATE_PLAYING);
        }
    }
    ~Peer()
    {
        if (feed) {
            gst_element_set_state(feed, GST_STATE_NULL);
            gst_object_unref(feed);
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(webrtc);
        gst_object_unref(pipeline);
    }

    void setRemote(const QString &type, const QString &sdp)
    {
        GstSDPMessage *message = nullptr;
        gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
        const bool offer = type == QLatin1String("offer");
        auto *description =
            gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
        GstPromise *promise = offer ? gst_promise_new_with_change_func(
                                  +[](GstPromise *done, gpointer data) {
                                      gst_promise_unref(done);
                                      auto *p = static_cast<Peer *>(data);
                                      g_signal_emit_by_name(p->webrtc, "create-answer", nullptr,
                                                            gst_promise_new_with_change_func(described, p, nullptr));
                                  },
                                  this, nullptr)
                                    : nullptr;
        g_signal_emit_by_name(webrtc, "set-remote-description", description, promise);
        gst_webrtc_session_description_free(description);
    }
    void addCandidate(unsigned mline, const QString &candidate)
    {
        g_signal_emit_by_name(webrtc, "add-ice-candidate", mline, candidate.toUtf8().constData());
    }

private:
    static void described(GstPromise *promise, gpointer data)
    {
        auto *p = static_cast<Peer *>(data);
        const GstStructure *reply = gst_promise_get_reply(promise);
        GstWebRTCSessionDescription *description = nullptr;
        const char *field = p->sender ? "offer" : "answer";
        gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
        gst_promise_unref(promise);
        g_signal_emit_by_name(p->webrtc, "set-local-description", description, nullptr);
        gchar *text = gst_sdp_message_as_text(description->sdp);
        onMain([p, type = QString::fromLatin1(field), sdp = QString::fromUtf8(text)] { p->onDescription(type, sdp); });
        g_free(text);
        gst_webrtc_session_description_free(description);
    }
    static GstPadProbeReturn firstPacket(GstPad *, GstPadProbeInfo *, gpointer data)
    {
        auto *p = static_cast<Peer *>(data);
        std::lock_guard guard(p->lock);
        p->times.firstPacket = nowMs();
        return GST_PAD_PROBE_REMOVE;
    }
    static GstFlowReturn picture(GstAppSink *sink, gpointer data)
    {
        auto *p = static_cast<Peer *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!p->readStamps) {
            gst_sample_unref(sample);
            std::lock_guard guard(p->lock);
            if (!p->times.firstPicture)
                p->times.firstPicture = nowMs();
            return GST_FLOW_OK;
        }
        const double exactly = Platform::FrameStamp::nowExact();
        const auto now = std::uint32_t(exactly);
        GstVideoInfo video;
        gst_video_info_from_caps(&video, gst_sample_get_caps(sample));
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const QImage view(map.data, GST_VIDEO_INFO_WIDTH(&video), GST_VIDEO_INFO_HEIGHT(&video),
                              GST_VIDEO_INFO_PLANE_STRIDE(&video, 0), QImage::Format_RGBX8888);
            const auto stamp = Platform::FrameStamp::read(view);
            gst_buffer_unmap(buffer, &map);
            std::lock_guard guard(p->lock);
            if (!p->times.firstPicture)
                p->times.firstPicture = now;
            if (stamp)
                p->ages.append(Platform::FrameStamp::exactAge(*stamp, exactly));
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    static void padAdded(GstElement *, GstPad *pad, gpointer data)
    {
        auto *p = static_cast<Peer *>(data);
        GstCaps *caps = gst_pad_get_current_caps(pad);
        const gchar *media = gst_structure_get_string(gst_caps_get_structure(caps, 0), "media");
        const bool video = media && g_str_equal(media, "video");
        gst_caps_unref(caps);
        // Decoded on the jitter buffer's thread, without a queue of its own; the sound at the audio device's rate.
        const char *description = video ? "rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=RGBx ! "
                                          "appsink name=sink max-buffers=1 drop=true sync=false"
                                        : "rtpopusdepay ! opusdec ! audioconvert ! audioresample ! "
                                          "audio/x-raw,format=S16LE,rate=44100,channels=1 ! fakesink sync=true";
        GstElement *bin = gst_parse_bin_from_description(description, TRUE, nullptr);
        if (video) {
            GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = picture;
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, p, nullptr);
            gst_object_unref(sink);
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, firstPacket, p, nullptr);
        }
        gst_bin_add(GST_BIN(p->pipeline), bin);
        gst_element_sync_state_with_parent(bin);
        GstPad *sinkPad = gst_element_get_static_pad(bin, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
    }

    bool sender;
    bool readStamps;
    GstElement *feed = nullptr; // the picture's own pipeline, with the hop
    GstElement *pipeline = nullptr;
    GstElement *webrtc = nullptr;
};

// One participant: a session of the server's API with a publisher handle and one subscriber handle.
class Participant {
public:
    Participant(const Settings &settings, QString token, const Sent &sends)
        : settings(settings)
        , token(std::move(token))
        , sends(sends)
    {
    }
    ~Participant()
    {
        if (!session.isEmpty())
            send({{"janus", "destroy"}}, {}, {});
    }

    std::function<void()> joined;                       // in the room
    std::function<void(const QString &feed)> published; // another participant's feed is there
    std::unique_ptr<Peer> publisher;
    std::unique_ptr<Peer> subscriber;
    std::optional<std::uint32_t> joinedAt, subscribeAt;

    void join()
    {
        send({{"janus", "create"}}, {}, [this](const QJsonObject &reply) {
            session = idText(reply["data"].toObject()["id"]);
            poll();
            attach([this](const QString &handle) {
                publisherHandle = handle;
                message(handle, {{"request", "join"},
                                 {"ptype", "publisher"},
                                 {"room", settings.room},
                                 {"token", token},
                                 {"display", sends.label}});
            });
        });
    }
    void publish()
    {
        publisher = std::make_unique<Peer>(&sends, settings);
        wire(*publisher, publisherHandle, [this](const QString &type, const QString &sdp) {
            message(publisherHandle,
                    {{"request", "publish"}, {"audio", true}, {"video", true}, {"data", settings.dataChannels}},
                    {{"type", type}, {"sdp", sdp}});
        });
    }
    void subscribe(const QString &feed)
    {
        subscribeAt = nowMs();
        attach([this, feed](const QString &handle) {
            subscriberHandle = handle;
            message(handle, {{"request", "join"},
                             {"ptype", "subscriber"},
                             {"room", settings.room},
                             {"token", token},
                             {"streams", QJsonArray{QJsonObject{{"feed", feed}}}}});
        });
    }

private:
    void wire(Peer &peer, const QString &handle, std::function<void(const QString &, const QString &)> described)
    {
        peer.onDescription = std::move(described);
        peer.onCandidate = [this, handle](unsigned mline, const QString &candidate) {
            send({{"janus", "trickle"},
                  {"candidate", QJsonObject{{"sdpMLineIndex", int(mline)}, {"candidate", candidate}}}},
                 handle, {});
        };
        peer.onGathered = [this, handle] {
            send({{"janus", "trickle"}, {"candidate", QJsonObject{{"completed", true}}}}, handle, {});
        };
    }
    void send(QJsonObject body, const QString &handle, std::function<void(const QJsonObject &)> done)
    {
        body.insert("transaction", QString::number(QRandomGenerator::global()->generate64(), 36));
        QUrl url = settings.url;
        if (body["janus"].toString() != QLatin1String("create"))
            url.setPath(url.path() + '/' + session + (handle.isEmpty() ? QString() : '/' + handle));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            if (answer["janus"].toString() == QLatin1String("error"))
                qFatal("media server: %s", QJsonDocument(answer).toJson().constData());
            if (done)
                done(answer);
        });
    }
    void attach(std::function<void(const QString &)> done)
    {
        send({{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}}, {},
             [done = std::move(done)](const QJsonObject &reply) { done(idText(reply["data"].toObject()["id"])); });
    }
    void message(const QString &handle, const QJsonObject &body, const QJsonObject &jsep = {})
    {
        QJsonObject request{{"janus", "message"}, {"body", body}};
        if (!jsep.isEmpty())
            request.insert("jsep", jsep);
        send(request, handle, {});
    }
    void poll()
    {
        QUrl url = settings.url;
        url.setPath(url.path() + '/' + session);
        url.setQuery("maxev=10");
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                return;
            const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
            for (const QJsonValue &event : document.isArray() ? document.array() : QJsonArray{document.object()})
                handle(event.toObject());
            poll();
        });
    }
    void handle(const QJsonObject &event)
    {
        if (event["janus"].toString() != QLatin1String("event"))
            return;
        const QString sender = idText(event["sender"]);
        const QJsonObject data = event["plugindata"].toObject()["data"].toObject();
        const QJsonObject jsep = event["jsep"].toObject();
        if (data.contains("error_code"))
            qFatal("room: %s", QJsonDocument(data).toJson().constData());
        if (sender == publisherHandle) {
            if (data["videoroom"].toString() == QLatin1String("joined")) {
                joinedAt = nowMs();
                if (joined)
                    joined();
            }
            for (const QJsonValue &other : data["publishers"].toArray())
                if (published)
                    published(idText(other.toObject()["id"]));
            if (!jsep.isEmpty() && publisher)
                publisher->setRemote(jsep["type"].toString(), jsep["sdp"].toString());
        } else if (sender == subscriberHandle && jsep["type"].toString() == QLatin1String("offer") && !subscriber) {
            subscriber = std::make_unique<Peer>(nullptr, settings);
            wire(*subscriber, subscriberHandle, [this](const QString &type, const QString &sdp) {
                message(subscriberHandle, {{"request", "start"}}, {{"type", type}, {"sdp", sdp}});
            });
            subscriber->setRemote("offer", jsep["sdp"].toString());
        }
    }

    Settings settings;
    QString token;
    Sent sends;
    QNetworkAccessManager network;
    QString session;
    QString publisherHandle;
    QString subscriberHandle;
};

int since(std::optional<std::uint32_t> at, std::uint32_t start)
{
    return at ? int(*at - start) : -1;
}

// User and system CPU seconds of this process.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void say(const char *line)
{
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

// One participant alone, publishing at once and subscribing to the other as soon as it is there, until the input
// closes.
int runSide(const Settings &settings, const QString &token, const Sent &sends)
{
    Participant one(settings, token, sends);
    one.joined = [&] { one.publish(); };
    one.published = [&](const QString &feed) {
        if (!one.subscribeAt)
            one.subscribe(feed);
    };
    bool sending = false;
    bool picture = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (const auto &[peer, seen, line] : {std::tuple{one.publisher.get(), &sending, "sending"},
                                               std::tuple{one.subscriber.get(), &picture, "picture"}}) {
            if (!peer || *seen)
                continue;
            std::lock_guard guard(peer->lock);
            if (peer == one.publisher.get() ? peer->times.connected.has_value()
                                            : peer->times.firstPicture.has_value()) {
                *seen = true;
                say(line);
            }
        }
        if (sending && picture)
            look.stop();
    });
    std::thread input([] {
        while (std::getchar() != EOF) { }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    input.detach();
    one.join();
    look.start();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    Platform::FrameMark::registerElement();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"url", "media server API", "url"},
                       {"ice", "ICE address", "address"},
                       {"room", "room", "room"},
                       {"tokens", "two tokens, comma-separated", "tokens"},
                       {"latency", "jitter buffer (ms)", "ms", "100"},
                       {"glass-seconds", "how long to measure the delay", "s", "10"},
                       {"data-channels", "a data channel on every peer"},
                       {"picture-hop", "pictures made in a pipeline of their own, handed into the call's"},
                       {"side", "only this participant: tablet or relative", "side"}});
    parser.process(app);
    const QString side = parser.value("side");
    Settings settings{QUrl(parser.value("url")),        parser.value("ice"),           parser.value("room"),
                      parser.value("latency").toUInt(), parser.isSet("data-channels"), side.isEmpty(),
                      parser.isSet("picture-hop")};
    const QStringList tokens = parser.value("tokens").split(',');
    const int glassSeconds = parser.value("glass-seconds").toInt();
    if (tokens.size() != 2 || settings.room.isEmpty())
        qFatal("--room and two --tokens are needed");
    if (!side.isEmpty())
        return runSide(settings, side == QLatin1String("tablet") ? tokens[0] : tokens[1],
                       side == QLatin1String("tablet") ? tabletSends : relativeSends);

    Participant tablet(settings, tokens[0], tabletSends);
    Participant relative(settings, tokens[1], relativeSends);
    std::uint32_t start = 0;
    QJsonObject out;

    tablet.joined = [&] { tablet.publish(); };
    tablet.published = [&](const QString &feed) {
        if (!tablet.subscriber && !tablet.subscribeAt)
            tablet.subscribe(feed);
    };
    relative.joined = [&] { relative.publish(); };
    relative.published = [&](const QString &feed) {
        if (!relative.subscribeAt)
            relative.subscribe(feed);
    };
    // The tablet is in the room and sending before the relative comes, as with a ringing call.
    QTimer waitForTablet;
    waitForTablet.setInterval(20);
    QObject::connect(&waitForTablet, &QTimer::timeout, [&] {
        if (!tablet.publisher)
            return;
        std::lock_guard guard(tablet.publisher->lock);
        if (!tablet.publisher->times.connected || nowMs() - *tablet.publisher->times.connected < 1000)
            return;
        waitForTablet.stop();
        start = nowMs();
        relative.join();
    });
    QTimer waitForPicture;
    waitForPicture.setInterval(2);
    QObject::connect(&waitForPicture, &QTimer::timeout, [&] {
        if (!relative.subscriber)
            return;
        Peer::Times times;
        {
            std::lock_guard guard(relative.subscriber->lock);
            times = relative.subscriber->times;
        }
        if (!times.firstPicture)
            return;
        waitForPicture.stop();
        out = {{"join_ms", since(relative.joinedAt, start)},
               {"subscribe_ms", since(relative.subscribeAt, start)},
               {"connected_ms", since(times.connected, start)},
               {"first_packet_ms", since(times.firstPacket, start)},
               {"first_picture_ms", since(times.firstPicture, start)},
               {"subscribe_to_picture_ms", since(times.firstPicture, *relative.subscribeAt)}};
        for (Participant *p : {&relative, &tablet})
            if (p->subscriber) {
                std::lock_guard guard(p->subscriber->lock);
                p->subscriber->ages.clear();
            }
        const double cpuBefore = processSeconds();
        QTimer::singleShot(glassSeconds * 1000, [&, cpuBefore] {
            // Both participants' CPU over the window, in percent of a core.
            out.insert("cpu_percent", (processSeconds() - cpuBefore) / glassSeconds * 100);
            auto ages = [](Participant &p) {
                QJsonArray list;
                if (p.subscriber) {
                    std::lock_guard guard(p.subscriber->lock);
                    for (double age : p.subscriber->ages)
                        list.append(age);
                }
                return list;
            };
            out.insert("glass_to_relative", ages(relative));
            out.insert("glass_to_tablet", ages(tablet));
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(60000, [] {
        std::fprintf(stdout, "{\"error\": \"no picture within 60 s\"}\n");
        std::exit(1);
    });
    tablet.join();
    waitForTablet.start();
    waitForPicture.start();
    app.exec();
    std::fprintf(stdout, "%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}
