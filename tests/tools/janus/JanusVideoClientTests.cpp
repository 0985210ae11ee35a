#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/Cameras.h"
#include "Platform/VideoSession/Janus/FrameStamp.h"
#include "Platform/VideoSession/Janus/GstSoundLayer.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"
#include "Platform/VideoSession/Janus/MainThreadQueue.h"
#include "Platform/VideoSession/Janus/WebRtcPeer.h"
#include "tests/support/TestMediaDevices.h"
#include "tests/support/Waiting.h"
#include "tools/janus/JanusRooms.h"
#include "tools/janus/JanusServer.h"
#include "tools/janus/ScriptedTablet.h"
#include "tools/janus/VideochatRooms.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <random>

using namespace Platform;

namespace {

// One participant: publishes on connect, subscribes to every stream, and records what it receives.
struct Participant : VideoSessionDelegate, VideoSubscriberDelegate, std::enable_shared_from_this<Participant> {
    std::unique_ptr<JanusVideoClient> client;
    std::shared_ptr<VideoSession> session;
    std::shared_ptr<VideoPublisher> publisher;
    std::shared_ptr<VideoSubscriber> subscriber;
    double tone = 0;
    QStringList events;
    QStringList heardSignals;

    void sessionDidConnect(VideoSession &s) override
    {
        events.append(QStringLiteral("connected"));
        publisher = client->makePublisher();
        JanusVideoClient::setTone(*publisher, tone);
        s.publish(publisher, nullptr);
    }
    void sessionDidDisconnect(VideoSession &) override { events.append(QStringLiteral("disconnected")); }
    void sessionDidFail(VideoSession &, const VideoError &error) override
    {
        events.append(QStringLiteral("failed %1").arg(error.code));
    }
    void sessionConnectionCreated(VideoSession &, const VideoConnectionRef &) override
    {
        events.append(QStringLiteral("connection created"));
    }
    void sessionConnectionDestroyed(VideoSession &, const VideoConnectionRef &) override
    {
        events.append(QStringLiteral("connection destroyed"));
    }
    void sessionStreamCreated(VideoSession &s, const VideoStreamRef &stream) override
    {
        subscriber = client->makeSubscriber(stream, weak_from_this());
        s.subscribe(subscriber, nullptr);
    }
    void sessionStreamDestroyed(VideoSession &, const VideoStreamRef &) override { }
    void sessionArchiveStarted(VideoSession &, const QString &, const std::optional<QString> &) override { }
    void sessionArchiveStopped(VideoSession &, const QString &) override { }
    void sessionReceivedSignal(VideoSession &s, const std::optional<QString> &type, const VideoConnectionRef &from,
                               const std::optional<QString> &data) override
    {
        const bool echo = from && s.connection() && from->connectionId == s.connection()->connectionId;
        heardSignals.append(type.value_or(QString()) + QLatin1Char(' ') + data.value_or(QString())
                            + (echo ? QStringLiteral(" (echo)") : QString()));
    }
    void subscriberDidConnect(VideoSubscriber &) override { events.append(QStringLiteral("subscriber connected")); }
    void subscriberDidFail(VideoSubscriber &, const VideoError &) override
    {
        events.append(QStringLiteral("subscriber failed"));
    }
    void subscriberVideoDisabled(VideoSubscriber &, int) override { events.append(QStringLiteral("video off")); }
    void subscriberVideoEnabled(VideoSubscriber &, int) override { events.append(QStringLiteral("video on")); }
    void subscriberVideoDisableWarning(VideoSubscriber &) override { }

    QColor colour() const
    {
        const QImage frame = subscriber ? subscriber->latestFrame() : QImage();
        return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }
    double heard() const
    {
        const AudioMeter *meter = subscriber ? JanusVideoClient::meter(*subscriber) : nullptr;
        return meter ? meter->frequency() : 0;
    }
};

// A sound device that only notes what the client asks of it; the test plays its threads by calling the bus.
struct NotingAudioDevice : AudioDevice {
    AudioBus *bus = nullptr;
    bool rendering = false;
    bool capturing = false;
    bool setAudioBus(AudioBus *value) override
    {
        bus = value;
        return true;
    }
    AudioFormat captureFormat() const override { return {}; }
    AudioFormat renderFormat() const override { return {}; }
    bool renderingIsAvailable() override { return true; }
    bool initializeRendering() override { return true; }
    bool renderingIsInitialized() override { return true; }
    bool captureIsAvailable() override { return true; }
    bool initializeCapture() override { return true; }
    bool captureIsInitialized() override { return true; }
    bool startRendering() override { return rendering = true; }
    bool stopRendering() override { return !(rendering = false); }
    bool isRendering() override { return rendering; }
    bool startCapture() override { return capturing = true; }
    bool stopCapture() override { return !(capturing = false); }
    bool isCapturing() override { return capturing; }
    std::uint16_t estimatedRenderDelay() override { return 0; }
    std::uint16_t estimatedCaptureDelay() override { return 0; }
};

bool near(const QColor &seen, std::uint32_t argb)
{
    const QColor sent = QColor::fromRgba(argb);
    return seen.isValid() && std::abs(seen.red() - sent.red()) < 40 && std::abs(seen.green() - sent.green()) < 40
           && std::abs(seen.blue() - sent.blue()) < 40;
}

// The media pipelines made and not yet freed since it was made, as the media framework's leak tracer tells them (the
// tracer is on for this program before the framework starts).
class LivePipelines {
public:
    LivePipelines()
    {
        GList *tracers = gst_tracing_get_active_tracers();
        for (GList *each = tracers; each; each = each->next)
            if (!tracer && g_str_equal(G_OBJECT_TYPE_NAME(each->data), "GstLeaksTracer"))
                tracer = GST_TRACER(gst_object_ref(each->data));
        g_list_free_full(tracers, gst_object_unref);
        if (tracer)
            g_signal_emit_by_name(tracer, "activity-start-tracking");
    }
    ~LivePipelines()
    {
        if (tracer) {
            g_signal_emit_by_name(tracer, "activity-stop-tracking");
            gst_object_unref(tracer);
        }
    }
    LivePipelines(const LivePipelines &) = delete;
    LivePipelines &operator=(const LivePipelines &) = delete;

    bool tracking() const { return tracer; }
    int made = 0;
    int freed = 0;
    int live()
    {
        GstStructure *checkpoint = nullptr;
        g_signal_emit_by_name(tracer, "activity-get-checkpoint", &checkpoint);
        if (checkpoint) {
            made += count(checkpoint, "objects-created-list");
            freed += count(checkpoint, "objects-removed-list");
            gst_structure_free(checkpoint);
        }
        return made - freed;
    }

private:
    static int count(const GstStructure *checkpoint, const char *field)
    {
        const GValue *list = gst_structure_get_value(checkpoint, field);
        int pipelines = 0;
        for (guint i = 0; list && i < gst_value_list_get_size(list); ++i) {
            const GstStructure *object = gst_value_get_structure(gst_value_list_get_value(list, i));
            const gchar *type = gst_structure_get_string(object, "type-name");
            pipelines += type && g_str_equal(type, "GstPipeline");
        }
        return pipelines;
    }
    GstTracer *tracer = nullptr;
};

class JanusVideoClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Pipelines are counted as they are made and freed (see LivePipelines).
        qputenv("GST_TRACERS", "leaks(filters=\"GstPipeline\",stack-traces-flags=none)");
        // The media server carries no media over loopback: a machine without another address cannot run these.
        if (DevJanus::hostAddress().isEmpty())
            return;
        server = new DevJanus::Server({adminKey(), serverName(), std::chrono::seconds(4)});
        QString error;
        ASSERT_TRUE(server->start(&error)) << qPrintable(error) << "\nIts log:\n" << qPrintable(server->log());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "this machine has no network address but loopback";
    }
    static const QString &adminKey()
    {
        static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return key;
    }
    static QString serverName() { return QStringLiteral("test-media"); }
    // The scripted tablet's client settings: green, labelled, on this test's media server.
    JanusSettings tabletSettings() const
    {
        JanusSettings settings;
        settings.url = server->url();
        settings.serverName = serverName();
        settings.iceAddress = server->iceAddress();
        settings.colour = 0xff20ff20;
        settings.cameras = false;
        settings.marks = true;
        settings.label = QStringLiteral("Tablet");
        return settings;
    }

    QString makeRoom(const QStringList &tokens)
    {
        const QString room = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        EXPECT_TRUE(DevJanus::Rooms(server->url(), adminKey()).create(room, QStringLiteral("secret"), tokens, &error))
            << qPrintable(error) << "\nThe media server at " << qPrintable(server->url().toString()) << ", its log:\n"
            << qPrintable(server->log());
        return room;
    }
    std::shared_ptr<Participant> join(const QString &room, const QString &token, std::uint32_t colour, double tone,
                                      std::shared_ptr<AudioDevice> device = nullptr,
                                      const std::function<void(JanusSettings &)> &adjust = {})
    {
        auto participant = std::make_shared<Participant>();
        JanusSettings settings;
        settings.url = server->url();
        settings.serverName = serverName();
        settings.iceAddress = server->iceAddress();
        settings.colour = colour;
        settings.cameras = false;
        settings.marks = true;
        settings.label = token;
        if (adjust)
            adjust(settings);
        participant->client = std::make_unique<JanusVideoClient>(settings);
        if (device)
            participant->client->setAudioDevice(device);
        participant->tone = tone;
        participant->session = participant->client->makeSession(serverName(), room, participant);
        EXPECT_TRUE(participant->session->connect(token, nullptr));
        return participant;
    }

    static DevJanus::Server *server;
};

DevJanus::Server *JanusVideoClientTest::server = nullptr;

TEST_F(JanusVideoClientTest, PictureToneAndSignalsCrossTheRoomBothWays)
{
    const QString room = makeRoom({QStringLiteral("token-a"), QStringLiteral("token-b")});
    auto a = join(room, QStringLiteral("token-a"), 0xffff2020, 440);
    auto b = join(room, QStringLiteral("token-b"), 0xff2020ff, 1000);
    ASSERT_TRUE(waitUntil([&] {
        return near(a->colour(), 0xff2020ff) && std::abs(a->heard() - 1000) < 100 && near(b->colour(), 0xffff2020)
               && std::abs(b->heard() - 440) < 44;
    })) << qPrintable(a->colour().name())
        << ' ' << a->heard() << ' ' << qPrintable(b->colour().name()) << ' ' << b->heard();
    EXPECT_TRUE(waitUntil([&] { return a->events.contains(QStringLiteral("subscriber connected")); }));

    // Each picture carries the moment it was taken, still readable once decoded; a plain picture carries none.
    ASSERT_TRUE(waitUntil([&] {
        const auto stamp = FrameStamp::read(b->subscriber->latestFrame());
        return stamp && FrameStamp::age(*stamp, FrameStamp::nowMs()) < 5000;
    }));
    QImage plain(640, 480, QImage::Format_RGB32);
    plain.fill(Qt::white);
    EXPECT_FALSE(FrameStamp::read(plain));
    // A view that asks again before the next picture comes gets the same picture, not a fresh copy to paint.
    bool same = false;
    for (int attempt = 0; attempt < 5 && !same; ++attempt)
        same = b->subscriber->latestFrame().cacheKey() == b->subscriber->latestFrame().cacheKey();
    EXPECT_TRUE(same);

    // Each newer picture is announced on the main thread, sent and received alike; a picture a view holds stays as it
    // was while newer ones come, and after its peer has gone.
    const QImage held = b->subscriber->latestFrame();
    const auto heldStamp = FrameStamp::read(held);
    ASSERT_TRUE(heldStamp);
    QSet<qint64> announced;
    int sent = 0;
    b->subscriber->setFrameListener([&] { announced.insert(b->subscriber->latestFrame().cacheKey()); });
    a->publisher->setFrameListener([&] { ++sent; });
    ASSERT_TRUE(waitUntil([&] { return announced.size() >= 5 && sent >= 5; }));
    b->subscriber->setFrameListener({});
    a->publisher->setFrameListener({});
    EXPECT_EQ(FrameStamp::read(held), heldStamp);

    // Given a view's box, pictures come fitted into it with their aspect ratio kept and their stamp still readable,
    // whether converted as they come (a view listens) or when asked for.
    struct Boxed {
        VideoSubscriber *subscriber;
        VideoPublisher *publisher;
        bool listening;
        QSize box;
        QSize made;
    };
    for (const Boxed &each : {Boxed{b->subscriber.get(), nullptr, true, QSize(800, 800), QSize(800, 600)},
                              Boxed{b->subscriber.get(), nullptr, false, QSize(480, 240), QSize(320, 240)},
                              Boxed{nullptr, a->publisher.get(), false, QSize(130, 90), QSize(120, 90)},
                              Boxed{nullptr, a->publisher.get(), true, QSize(200, 200), QSize(200, 150)}}) {
        const auto picture = [&] {
            return each.subscriber ? each.subscriber->latestFrame() : each.publisher->latestFrame();
        };
        const auto planes = [&] {
            return each.subscriber ? each.subscriber->latestPicture() : each.publisher->latestPicture();
        };
        const std::function<void()> listener = each.listening ? std::function<void()>([] {}) : nullptr;
        if (each.subscriber) {
            each.subscriber->setFrameBox(each.box);
            each.subscriber->setFrameListener(listener);
        } else {
            each.publisher->setFrameBox(each.box);
            each.publisher->setFrameListener(listener);
        }
        EXPECT_TRUE(waitUntil([&] { return picture().size() == each.made; }))
            << each.box.width() << 'x' << each.box.height();
        if (each.made.width() >= 320) {
            EXPECT_TRUE(FrameStamp::read(picture())) << each.box.width() << 'x' << each.box.height();
        }
        // A view that listens is handed the picture in planes, at the size it paints it.
        if (each.listening)
            EXPECT_TRUE(waitUntil([&] { return planes() && planes()->size() == each.made; }))
                << each.box.width() << 'x' << each.box.height();
        else
            EXPECT_FALSE(planes()) << each.box.width() << 'x' << each.box.height();
    }
    b->subscriber->setFrameListener({});
    a->publisher->setFrameListener({});
    b->subscriber->setFrameBox({});
    a->publisher->setFrameBox({});
    EXPECT_TRUE(waitUntil([&] { return b->subscriber->latestFrame().size() == QSize(640, 480); }));

    // A signal to one connection reaches it; one to everybody comes back to its sender too.
    const auto bConnection = b->session->connection();
    a->session->signal(QStringLiteral("to-b"), QStringLiteral("1"), bConnection, nullptr);
    a->session->signal(QStringLiteral("to-all"), QStringLiteral("2"), nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return b->heardSignals.size() == 2 && a->heardSignals.size() == 1; }));
    EXPECT_EQ(b->heardSignals, (QStringList{QStringLiteral("to-b 1"), QStringLiteral("to-all 2")}));
    EXPECT_EQ(a->heardSignals, QStringList{QStringLiteral("to-all 2 (echo)")});

    // Video off and on reaches the other side.
    a->publisher->setPublishVideo(false);
    ASSERT_TRUE(waitUntil([&] { return b->events.contains(QStringLiteral("video off")); }));
    a->publisher->setPublishVideo(true);
    ASSERT_TRUE(waitUntil([&] { return b->events.contains(QStringLiteral("video on")); }));

    // A participant that vanishes leaves the room once the server's session times out.
    JanusVideoClient::vanish(*b->session);
    ASSERT_TRUE(waitUntil([&] { return a->events.contains(QStringLiteral("connection destroyed")); },
                          std::chrono::seconds(20)));
    a->session->disconnect(nullptr);
    ASSERT_TRUE(waitUntil([&] { return a->events.contains(QStringLiteral("disconnected")); }));
    EXPECT_EQ(FrameStamp::read(held), heldStamp);
}

// The app lets go of its subscriber and publisher as it ends a call, before the session has finished leaving: the
// sound device's threads must stop reading and writing their peers there and then, not read freed ones.
TEST_F(JanusVideoClientTest, PeersLetGoMidLeaveAreTakenOffTheSoundDeviceAtOnce)
{
    const QString room = makeRoom({QStringLiteral("token-a"), QStringLiteral("token-b")});
    auto device = std::make_shared<NotingAudioDevice>();
    auto a = join(room, QStringLiteral("token-a"), 0xffff2020, 440, device);
    auto b = join(room, QStringLiteral("token-b"), 0xff2020ff, 1000);
    ASSERT_TRUE(waitUntil([&] {
        return a->events.contains(QStringLiteral("subscriber connected")) && device->rendering && device->capturing;
    }));
    ASSERT_TRUE(device->bus);
    std::vector<std::int16_t> samples(441, 1);
    EXPECT_EQ(device->bus->readRenderData(samples.data(), samples.size()), samples.size());

    ASSERT_TRUE(a->session->disconnect(nullptr));
    a->subscriber.reset();
    a->publisher.reset();
    EXPECT_FALSE(device->rendering);
    EXPECT_FALSE(device->capturing);
    // What the device's threads would do next: silence comes back, and nothing is written anywhere.
    EXPECT_EQ(device->bus->readRenderData(samples.data(), samples.size()), samples.size());
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t each) { return each == 0; }));
    device->bus->writeCaptureData(samples.data(), samples.size());
    EXPECT_TRUE(waitUntil([&] { return a->events.contains(QStringLiteral("disconnected")); }));
    b->session->disconnect(nullptr);
}

// Whether a picture is the generated one: black all over, with no mark, label or pattern anywhere in it.
bool plainBlack(const QImage &picture)
{
    if (picture.isNull())
        return false;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (qGray(picture.pixel(x, y)) > 40)
                return false;
    return true;
}

// The relative's own camera goes out: the one that looks the way asked, at what the encoder takes but never larger
// than the camera gives, and another when the person flips. Without leave to use the cameras, and once they are
// gone, the generated picture goes out, plain black; the call goes on throughout.
TEST_F(JanusVideoClientTest, TheCameraLookingTheWayAskedIsSentAndThePlainPictureWithoutOne)
{
    constexpr std::uint32_t front = 0xffd02020;
    constexpr std::uint32_t back = 0xff2040d0;
    TestMediaDevices::addCamera(QStringLiteral("Front"), front, QStringLiteral("front"),
                                QStringLiteral("video/x-raw,width=1280,height=720,framerate=30/1"));
    TestMediaDevices::addCamera(QStringLiteral("Back"), back, QStringLiteral("back"),
                                QStringLiteral("video/x-raw,width=320,height=240,framerate=30/1"));
    const auto cleanUp = qScopeGuard([] { TestMediaDevices::clear(); });
    bool allowed = true;
    const QString room = makeRoom({QStringLiteral("token-a"), QStringLiteral("token-b")});
    auto relative = join(room, QStringLiteral("token-a"), 0xff000000, 440, nullptr, [&](JanusSettings &settings) {
        settings.cameras = true;
        settings.marks = false;
        settings.cameraAllowed = [&] { return allowed; };
    });
    auto tablet = join(room, QStringLiteral("token-b"), 0xff20ff20, 1000);
    const auto sees = [&](std::uint32_t colour, QSize size) {
        return waitUntil([&] {
            const QImage picture = tablet->subscriber ? tablet->subscriber->latestFrame() : QImage();
            return near(tablet->colour(), colour) && picture.size() == size;
        });
    };
    const auto lastSeen = [&] {
        const QImage picture = tablet->subscriber ? tablet->subscriber->latestFrame() : QImage();
        return QStringLiteral("%1 at %2x%3")
            .arg(tablet->colour().name())
            .arg(picture.width())
            .arg(picture.height())
            .toStdString();
    };

    EXPECT_TRUE(sees(front, QSize(640, 360))) << lastSeen();
    ASSERT_TRUE(relative->publisher);
    EXPECT_EQ(relative->publisher->cameraCount(), 2);
    EXPECT_TRUE(relative->publisher->camerasHavePositions());
    relative->publisher->setCameraPosition(VideoCameraPosition::back);
    EXPECT_TRUE(sees(back, QSize(320, 240))) << lastSeen();

    allowed = false;
    relative->publisher->setCameraPosition(VideoCameraPosition::front);
    EXPECT_TRUE(sees(0xff000000, QSize(640, 480))) << lastSeen();
    allowed = true;
    relative->publisher->setCameraPosition(VideoCameraPosition::front);
    EXPECT_TRUE(sees(front, QSize(640, 360))) << lastSeen();

    // The camera in use goes: the other one; then none is left: the plain picture, and the call goes on.
    TestMediaDevices::remove(QStringLiteral("Front"));
    EXPECT_TRUE(sees(back, QSize(320, 240))) << lastSeen();
    TestMediaDevices::remove(QStringLiteral("Back"));
    EXPECT_TRUE(sees(0xff000000, QSize(640, 480))) << lastSeen();
    EXPECT_TRUE(plainBlack(tablet->subscriber->latestFrame()));
    EXPECT_EQ(relative->publisher->cameraCount(), 0);
    EXPECT_TRUE(waitUntil([&] { return std::abs(tablet->heard() - 440) < 44; }));
    EXPECT_FALSE(tablet->events.contains(QStringLiteral("connection destroyed")));
    relative->session->disconnect(nullptr);
    tablet->session->disconnect(nullptr);
}

// Cameras that do not say where they look: the first is sent, and each flip steps to the next, round again.
TEST_F(JanusVideoClientTest, CamerasThatDoNotSayWhereTheyLookAreSteppedThrough)
{
    const std::vector<std::uint32_t> colours{0xffd02020, 0xff2040d0, 0xfff0f020};
    for (std::size_t index = 0; index < colours.size(); ++index)
        TestMediaDevices::addCamera(QStringLiteral("Camera %1").arg(index), colours[index], QString());
    const auto cleanUp = qScopeGuard([] { TestMediaDevices::clear(); });
    const QString room = makeRoom({QStringLiteral("token-a"), QStringLiteral("token-b")});
    auto relative = join(room, QStringLiteral("token-a"), 0xff000000, 440, nullptr,
                         [](JanusSettings &settings) { settings.cameras = true; });
    auto tablet = join(room, QStringLiteral("token-b"), 0xff20ff20, 1000);
    ASSERT_TRUE(waitUntil([&] { return near(tablet->colour(), colours[0]); })) << qPrintable(tablet->colour().name());
    EXPECT_FALSE(relative->publisher->camerasHavePositions());
    for (const std::size_t next : {1, 2, 0}) {
        relative->publisher->stepCamera();
        EXPECT_TRUE(waitUntil([&] { return near(tablet->colour(), colours[next]); }))
            << next << ' ' << qPrintable(tablet->colour().name());
    }
    relative->session->disconnect(nullptr);
    tablet->session->disconnect(nullptr);
}

TEST_F(JanusVideoClientTest, ARoomRefusesATokenItWasNotGivenAndAnotherServerIsRefused)
{
    const QString room = makeRoom({QStringLiteral("token-a")});
    auto stranger = join(room, QStringLiteral("token-x"), 0xff000000, 0);
    ASSERT_TRUE(waitUntil([&] { return !stranger->events.isEmpty(); }));
    EXPECT_EQ(stranger->events, QStringList{QStringLiteral("failed 433")});

    QString error;
    ASSERT_TRUE(DevJanus::Rooms(server->url(), adminKey()).destroy(room, QStringLiteral("secret"), &error));
    auto late = join(room, QStringLiteral("token-a"), 0xff000000, 0);
    ASSERT_TRUE(waitUntil([&] { return !late->events.isEmpty(); }));
    EXPECT_EQ(late->events, QStringList{QStringLiteral("failed 426")});

    EXPECT_EQ(late->client->makeSession(QStringLiteral("elsewhere"), room, late), nullptr);
    EXPECT_FALSE(DevJanus::Rooms(server->url(), QStringLiteral("wrong-key"))
                     .create(QStringLiteral("r"), QStringLiteral("s"), {}, &error));
}

TEST_F(JanusVideoClientTest, TheScriptedTabletAnswersSendsItsColourAndToneAndRecordsWhatItReceives)
{
    const QString room = makeRoom({QStringLiteral("token-app"), QStringLiteral("token-tablet")});
    const JanusSettings settings = tabletSettings();
    auto tablet = std::make_shared<DevJanus::ScriptedTablet>(settings, 880);
    auto app = join(room, QStringLiteral("token-app"), 0xffff2020, 440);
    tablet->answer(room, QStringLiteral("token-tablet"), std::chrono::milliseconds(300));

    ASSERT_TRUE(waitUntil([&] {
        const auto heard = tablet->received();
        return near(heard.colour, 0xffff2020) && std::abs(heard.frequency - 440) < 44 && near(app->colour(), 0xff20ff20)
               && std::abs(app->heard() - 880) < 88;
    }));
    EXPECT_GT(tablet->received().level, 0.05);

    tablet->signal(QStringLiteral("play_together_enabled_games"), QStringLiteral("chess"));
    app->session->signal(QStringLiteral("play_together_invite"), QStringLiteral("room-key"), nullptr, nullptr);
    app->publisher->setPublishVideo(false);
    ASSERT_TRUE(waitUntil([&] {
        return !tablet->received().videoOn && !tablet->received().heardSignals.isEmpty()
               && app->heardSignals.contains(QStringLiteral("play_together_enabled_games chess"));
    }));
    EXPECT_EQ(tablet->received().heardSignals, QStringList{QStringLiteral("play_together_invite room-key")});

    tablet->hangUp();
    ASSERT_TRUE(waitUntil([&] { return app->events.contains(QStringLiteral("connection destroyed")); }));
}

// The tablet's app keeps its video client from call to call and readies the server's session, its picture and its
// sound while a call rings. Nothing of a call's media is left once it has ended and its parts are dropped.
TEST_F(JanusVideoClientTest, TheScriptedTabletAnswersCallAfterCallOnOneClientReadiedWhileRinging)
{
    const JanusSettings settings = tabletSettings();
    const auto client = std::make_shared<JanusVideoClient>(settings);
    LivePipelines pipelines;
    ASSERT_TRUE(pipelines.tracking());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        const QString room = makeRoom({QStringLiteral("token-app"), QStringLiteral("token-tablet")});
        client->prepareSession();
        auto app = join(room, QStringLiteral("token-app"), 0xffff2020, 440);
        auto tablet = std::make_shared<DevJanus::ScriptedTablet>(client, serverName(), 880);
        // The first call rings first: its publisher starts ahead and is published as it is on the answer.
        if (call == 0)
            tablet->ring();
        tablet->answer(room, QStringLiteral("token-tablet"), std::chrono::milliseconds(200));
        ASSERT_TRUE(
            waitUntil([&] { return near(tablet->received().colour, 0xffff2020) && near(app->colour(), 0xff20ff20); }));
        tablet->hangUp();
        ASSERT_TRUE(waitUntil([&] { return app->events.contains(QStringLiteral("connection destroyed")); }));
        app->session->disconnect(nullptr);
        ASSERT_TRUE(waitUntil([&] { return app->events.contains(QStringLiteral("disconnected")); }));
        // Both sides' sending and receiving pipelines ran, and all are freed.
        app.reset();
        tablet.reset();
        EXPECT_TRUE(waitUntil([&] { return pipelines.live() == 0; })) << pipelines.live() << " still live";
        EXPECT_GE(pipelines.made, 4 * (call + 1));
    }
}

// A receiver answers an offer that leaves the DTLS roles open as the side that waits for the handshake: the media
// server starts it once its own end is ready. The pair connects with the roles so split and the picture flows.
TEST_F(JanusVideoClientTest, AReceiverLeavesTheDtlsHandshakeToTheOfferer)
{
    const JanusVideoClient media{JanusSettings{}}; // sets the media library up, as a client does for its peers
    const auto queue = MainThreadQueue::make();
    std::unique_ptr<WebRtcPeer> sender;
    std::unique_ptr<WebRtcPeer> receiver;
    QString offer;
    QString answer;
    bool senderUp = false;
    bool receiverUp = false;
    bool pictured = false;
    // Candidates wait until their peer has the other side's description.
    QList<std::pair<unsigned, QString>> forSender;
    QList<std::pair<unsigned, QString>> forReceiver;
    auto flush = [](WebRtcPeer &peer, QList<std::pair<unsigned, QString>> &candidates) {
        for (const auto &[mline, candidate] : std::exchange(candidates, {}))
            peer.addRemoteCandidate(mline, candidate);
    };

    WebRtcPeer::Options options;
    options.iceAddress = server->iceAddress();
    options.latencyMs = 100;
    WebRtcPeer::Events senderEvents;
    senderEvents.localDescription = [&](const QString &, const QString &sdp) {
        offer = sdp;
        receiver->setRemoteDescription(QStringLiteral("offer"), sdp);
    };
    senderEvents.localCandidate = [&](unsigned mline, const QString &candidate) {
        forReceiver.append({mline, candidate});
        if (!answer.isEmpty())
            flush(*receiver, forReceiver);
    };
    senderEvents.connectionState = [&](bool up) { senderUp = up; };
    WebRtcPeer::Events receiverEvents;
    receiverEvents.localDescription = [&](const QString &, const QString &sdp) {
        answer = sdp;
        sender->setRemoteDescription(QStringLiteral("answer"), sdp);
        flush(*sender, forSender);
        flush(*receiver, forReceiver);
    };
    receiverEvents.localCandidate = [&](unsigned mline, const QString &candidate) {
        forSender.append({mline, candidate});
        if (!answer.isEmpty())
            flush(*sender, forSender);
    };
    receiverEvents.connectionState = [&](bool up) { receiverUp = up; };
    receiverEvents.firstMedia = [&](bool video) { pictured = pictured || video; };

    options.sender = false;
    receiver = std::make_unique<WebRtcPeer>(options, receiverEvents, queue);
    options.sender = true;
    sender = std::make_unique<WebRtcPeer>(options, senderEvents, queue);
    QString error;
    ASSERT_TRUE(receiver->start(&error)) << qPrintable(error);
    ASSERT_TRUE(sender->start(&error)) << qPrintable(error);

    ASSERT_TRUE(waitUntil([&] { return senderUp && receiverUp && pictured; })) << senderUp << receiverUp << pictured;
    EXPECT_TRUE(offer.contains(QStringLiteral("a=setup:actpass")));
    EXPECT_TRUE(answer.contains(QStringLiteral("a=setup:passive")));
    EXPECT_FALSE(answer.contains(QStringLiteral("a=setup:active")));
    sender.reset();
    receiver.reset();
    queue->close();
}

// A session readied ahead joins the moment it is connected, even when the server's handle came while this thread was
// busy: the join does not wait for the thread to get round to the handle first.
TEST_F(JanusVideoClientTest, AReadiedSessionJoinsAtOnceThoughItsHandleCameWhileTheThreadWasBusy)
{
    const QString room = makeRoom({QStringLiteral("token-a")});
    auto participant = std::make_shared<Participant>();
    JanusSettings settings = tabletSettings();
    settings.label = QStringLiteral("readied");
    participant->client = std::make_unique<JanusVideoClient>(settings);
    participant->client->prepareSession();
    // Busy, with no turn of the event loop, while the server makes the session and its handle.
    QThread::msleep(1000);
    participant->session = participant->client->makeSession(serverName(), room, participant);
    ASSERT_TRUE(participant->session->connect(QStringLiteral("token-a"), nullptr));

    const DevJanus::Rooms rooms(server->url(), adminKey());
    QElapsedTimer timer;
    timer.start();
    bool inRoom = false;
    while (!inRoom && timer.elapsed() < 10000) {
        inRoom = rooms.participants(room).value_or(QStringList()).contains(QStringLiteral("readied"));
        if (!inRoom)
            QThread::msleep(20);
    }
    EXPECT_TRUE(inRoom);
    ASSERT_TRUE(waitUntil([&] { return participant->events.contains(QStringLiteral("connected")); }));
    participant->session->disconnect(nullptr);
    ASSERT_TRUE(waitUntil([&] { return participant->events.contains(QStringLiteral("disconnected")); }));
}

TEST_F(JanusVideoClientTest, AVideochatRoomAdmitsItsParticipantsUntilTheChatEnds)
{
    DevJanus::VideochatRooms rooms(server->url(), adminKey());
    QString error;
    const auto room = rooms.open(QStringLiteral("chat-1"), {7, 8}, &error);
    ASSERT_TRUE(room) << qPrintable(error);
    ASSERT_EQ(room->tokens.size(), 2);
    const auto other = rooms.open(QStringLiteral("chat-2"), {7}, &error);
    ASSERT_TRUE(other);

    auto participant = join(room->session, room->tokens.value(7), 0xff000000, 0);
    auto wrongRoom = join(room->session, other->tokens.value(7), 0xff000000, 0);
    ASSERT_TRUE(waitUntil([&] { return !participant->events.isEmpty() && !wrongRoom->events.isEmpty(); }));
    EXPECT_EQ(participant->events.first(), QStringLiteral("connected"));
    EXPECT_EQ(wrongRoom->events, QStringList{QStringLiteral("failed 433")});

    // Ending the chat destroys its room: whoever is in it is disconnected, and its tokens admit nobody.
    rooms.close(QStringLiteral("chat-1"));
    ASSERT_TRUE(waitUntil([&] { return participant->events.contains(QStringLiteral("disconnected")); }));
    auto late = join(room->session, room->tokens.value(8), 0xff000000, 0);
    ASSERT_TRUE(waitUntil([&] { return !late->events.isEmpty(); }));
    EXPECT_EQ(late->events, QStringList{QStringLiteral("failed 426")});
    EXPECT_FALSE(rooms.room(QStringLiteral("chat-1")));
    rooms.close(QStringLiteral("chat-2"));
}

// The rooms keep their session and connection with the server between requests; a restarted server knows neither.
TEST_F(JanusVideoClientTest, RoomRequestsGoOnAfterTheServerRestarts)
{
    const DevJanus::Rooms rooms(server->url(), adminKey());
    const QString before = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    ASSERT_TRUE(rooms.create(before, QStringLiteral("secret"), {}, &error)) << qPrintable(error);
    ASSERT_TRUE(rooms.exists(before));

    server->stop();
    ASSERT_TRUE(server->start(&error)) << qPrintable(error);
    EXPECT_FALSE(rooms.exists(before));
    const QString after = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(rooms.create(after, QStringLiteral("secret"), {}, &error)) << qPrintable(error);
    EXPECT_TRUE(rooms.exists(after));
    EXPECT_TRUE(rooms.destroy(after, QStringLiteral("secret"), &error)) << qPrintable(error);
    EXPECT_FALSE(rooms.exists(after));
}

// A port chosen free may be another's by the time the server would bind it (eight tests at a time on one machine):
// a second server asked for the port the first is on starts on one of its own, and answers there as itself, which
// the other's key cannot use.
TEST_F(JanusVideoClientTest, TwoServersAskedForOnePortEachGetOneOfTheirOwn)
{
    DevJanus::Options options;
    options.adminKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    options.serverName = QStringLiteral("second-media");
    options.sessionTimeout = std::chrono::seconds(4);
    options.preferredPort = server->url().port();
    DevJanus::Server second(options);
    QString error;
    ASSERT_TRUE(second.start(&error)) << qPrintable(error) << "\nIts log:\n" << qPrintable(second.log());
    EXPECT_NE(second.url().port(), server->url().port());
    EXPECT_TRUE(second.log().contains(QStringLiteral("port %1 as second-media-").arg(second.url().port())))
        << qPrintable(second.log());

    const QString room = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(DevJanus::Rooms(second.url(), options.adminKey).create(room, QStringLiteral("secret"), {}, &error))
        << qPrintable(error) << "\nIts log:\n"
        << qPrintable(second.log());
    EXPECT_FALSE(DevJanus::Rooms(second.url(), adminKey()).create(room + 'x', QStringLiteral("secret"), {}, &error));
    EXPECT_FALSE(DevJanus::Rooms(server->url(), options.adminKey).create(room, QStringLiteral("secret"), {}, &error));
    EXPECT_FALSE(DevJanus::Rooms(server->url(), adminKey()).exists(room));
    EXPECT_TRUE(DevJanus::Rooms(server->url(), adminKey()).create(room, QStringLiteral("secret"), {}, &error))
        << qPrintable(error);
}

// A server's address stays its own while it is stopped; a program that took it meanwhile all the same is named as
// the cause when the server starts again, instead of being taken for the server.
TEST_F(JanusVideoClientTest, AServerWhoseAddressAnotherProgramTookSaysSoInsteadOfTakingItForItself)
{
    DevJanus::Options options;
    options.adminKey = adminKey();
    options.serverName = QStringLiteral("restarted-media");
    DevJanus::Server restarted(options);
    QString error;
    ASSERT_TRUE(restarted.start(&error)) << qPrintable(error);
    const QUrl address = restarted.url();
    restarted.stop();

    QTcpServer bystander;
    EXPECT_FALSE(QTcpSocket().bind(QHostAddress::LocalHost, quint16(address.port()), QAbstractSocket::DontShareAddress))
        << "the stopped server's port was free for anyone";
    // A program that binds its ports reusable (as most servers do) may still take it.
    ASSERT_TRUE(bystander.listen(QHostAddress::LocalHost, quint16(address.port())));
    EXPECT_FALSE(restarted.start(&error)) << "started, with another program on its port";
    EXPECT_TRUE(error.contains(QStringLiteral("port %1 on 127.0.0.1 is in use").arg(address.port())))
        << qPrintable(error) << "\nIts log:\n"
        << qPrintable(restarted.log());

    bystander.close();
    ASSERT_TRUE(restarted.start(&error)) << qPrintable(error) << "\nIts log:\n" << qPrintable(restarted.log());
    EXPECT_EQ(restarted.url(), address);
    const QString room = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(DevJanus::Rooms(address, adminKey()).create(room, QStringLiteral("secret"), {}, &error))
        << qPrintable(error);
}

} // namespace

namespace {

struct SilentClient : SoundLayerClient {
    void captured(const qint16 *, int) override { }
    void render(qint16 *samples, int frames) override { std::fill(samples, samples + frames, qint16(0)); }
    void deviceFailed() override { }
};

// Counts the blocks each way, and what was recorded that was not silence.
struct CountingClient : SoundLayerClient {
    std::atomic<int> capturedBlocks{0};
    std::atomic<int> renderedBlocks{0};
    std::atomic<int> loudSamples{0};
    void captured(const qint16 *samples, int frames) override
    {
        loudSamples += int(std::count_if(samples, samples + frames, [](qint16 sample) { return sample != 0; }));
        ++capturedBlocks;
    }
    void render(qint16 *samples, int frames) override
    {
        std::fill(samples, samples + frames, qint16(1000));
        ++renderedBlocks;
    }
    void deviceFailed() override { }
};

// Plays the far end (white noise while it speaks) and measures what is recorded: its level over the recent past and
// its pitch.
struct ListeningClient : SoundLayerClient, CallAudioBus {
    std::mutex lock;
    std::deque<qint16> recorded; // its last two seconds
    std::atomic<bool> farEndSpeaks{false};
    std::minstd_rand noise{7};
    void captured(const qint16 *samples, int frames) override { writeCaptureData(samples, frames); }
    void render(qint16 *samples, int frames) override { readRenderData(samples, frames); }
    void deviceFailed() override { }
    void writeCaptureData(const qint16 *samples, int frames) override
    {
        std::lock_guard guard(lock);
        recorded.insert(recorded.end(), samples, samples + frames);
        while (recorded.size() > 2 * 44100)
            recorded.pop_front();
    }
    int readRenderData(qint16 *samples, int frames) override
    {
        std::uniform_int_distribution<int> spread(-9000, 9000);
        for (int index = 0; index < frames; ++index)
            samples[index] = farEndSpeaks ? qint16(spread(noise)) : 0;
        return frames;
    }
    // Over the last `ms`, or the last second.
    double level(int ms = 1000)
    {
        std::lock_guard guard(lock);
        const std::size_t count = std::min(recorded.size(), std::size_t(ms) * 44100 / 1000);
        double sum = 0;
        for (auto at = recorded.end() - std::ptrdiff_t(count); at != recorded.end(); ++at)
            sum += std::pow(*at / 32768.0, 2);
        return count ? std::sqrt(sum / double(count)) : 0;
    }
    double frequency(int ms = 1000)
    {
        std::lock_guard guard(lock);
        const std::size_t count = std::min(recorded.size(), std::size_t(ms) * 44100 / 1000);
        std::size_t crossings = 0;
        for (auto at = recorded.end() - std::ptrdiff_t(count) + 1; count > 1 && at != recorded.end(); ++at)
            crossings += (*(at - 1) < 0) != (*at < 0);
        return count ? crossings * 44100.0 / (2.0 * double(count)) : 0;
    }
};

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// Every call starts the sound anew, with or without a sound server: nothing of an earlier start may stay behind.
TEST(GstSoundLayerTest, CallAfterCallLeavesNoThreadBehind)
{
    GstSoundLayer layer;
    SilentClient client;
    auto oneCall = [&] {
        ASSERT_TRUE(layer.start(SoundLayer::Direction::capture, client));
        ASSERT_TRUE(layer.start(SoundLayer::Direction::playout, client));
        layer.stop(SoundLayer::Direction::capture);
        layer.stop(SoundLayer::Direction::playout);
    };
    oneCall();
    const int before = threadCount();
    for (int call = 0; call < 4; ++call)
        oneCall();
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; }, std::chrono::seconds(2)))
        << threadCount() << " threads, " << before << " before";
}

// Without a sound server the device records silence and takes what is played, in blocks, each way until that way
// is stopped; with one, its input and output do the same.
TEST(GstSoundLayerTest, BothWaysRunInBlocksUntilStopped)
{
    GstSoundLayer layer;
    CountingClient client;
    ASSERT_TRUE(layer.start(SoundLayer::Direction::capture, client));
    ASSERT_TRUE(layer.start(SoundLayer::Direction::playout, client));
    EXPECT_TRUE(
        waitUntil([&] { return client.capturedBlocks >= 3 && client.renderedBlocks >= 3; }, std::chrono::seconds(5)))
        << client.capturedBlocks << " recorded, " << client.renderedBlocks << " played";
    // Asked while it runs: a stopped direction has no latency either.
    const bool standIn = layer.latency(SoundLayer::Direction::capture) == 0.0;
    // One direction stops, the other goes on.
    layer.stop(SoundLayer::Direction::capture);
    const int recorded = client.capturedBlocks;
    const int playedBefore = client.renderedBlocks;
    EXPECT_TRUE(waitUntil([&] { return client.renderedBlocks >= playedBefore + 3; }, std::chrono::seconds(5)))
        << client.renderedBlocks - playedBefore << " played after the microphone stopped";
    layer.stop(SoundLayer::Direction::playout);
    const int played = client.renderedBlocks;
    QThread::msleep(200);
    EXPECT_EQ(client.capturedBlocks, recorded);
    EXPECT_EQ(client.renderedBlocks, played);
    if (standIn) {
        EXPECT_EQ(client.loudSamples, 0);
    }
}

// The far end's voice, played in a room whose microphone hears it again 60 to 150 ms later, is taken out of what is
// recorded by at least 20 dB, while the person's own voice alone is recorded at its level. Without voice processing
// the echo goes out as it was heard. The far end is white noise over the whole band, harder than a decoded voice;
// what is sent is measured over the last two of eight seconds, once the layer has found the echo's delay (about a
// second) and the canceller has settled on it. The seconds are the sound's own, and the room places the echo by
// the stream's time: the figures are the processing's, however busy the machine.
TEST(GstSoundLayerTest, VoiceProcessingTakesTheEchoOutAndKeepsTheNearVoice)
{
    struct Case {
        int delayMs;
        bool processing;
    };
    const auto heardFor = [](std::chrono::milliseconds time) {
        const std::chrono::milliseconds until = TestMediaDevices::roomMicrophoneHeard() + time;
        return waitUntil([&] { return TestMediaDevices::roomMicrophoneHeard() >= until; }, 10 * time);
    };
    for (const Case &each : {Case{60, true}, Case{150, true}, Case{100, false}}) {
        SCOPED_TRACE(each.delayMs);
        TestMediaDevices::addEchoRoom(QStringLiteral("Room microphone"), QStringLiteral("Room loudspeaker"),
                                      each.delayMs, 0.5);
        const auto cleanUp = qScopeGuard([] {
            TestMediaDevices::setVoice(0, 0);
            TestMediaDevices::clear();
        });
        GstSoundLayer layer;
        layer.setVoiceProcessing(each.processing);
        ListeningClient client;
        ASSERT_TRUE(layer.start(SoundLayer::Direction::playout, client));
        ASSERT_TRUE(layer.start(SoundLayer::Direction::capture, client));
        client.farEndSpeaks = true;
        ASSERT_TRUE(heardFor(std::chrono::seconds(8)));
        const double heard = TestMediaDevices::roomMicrophoneLevel(2000);
        const double sent = client.level(2000);
        ASSERT_GT(heard, 0.05) << "the room echoes";
        const double reduction = 20 * std::log10(heard / std::max(sent, 1e-6));
        if (each.processing)
            EXPECT_GE(reduction, 20.0) << heard << " heard, " << sent << " sent";
        else
            EXPECT_LT(reduction, 6.0) << heard << " heard, " << sent << " sent";

        client.farEndSpeaks = false;
        TestMediaDevices::setVoice(440, 0.25);
        ASSERT_TRUE(heardFor(std::chrono::seconds(3)));
        const double voice = TestMediaDevices::roomMicrophoneLevel(1000);
        const double voiceSent = client.level(1000);
        EXPECT_GT(voiceSent, voice / 2) << voice << " spoken, " << voiceSent << " sent";
        EXPECT_LT(voiceSent, voice * 2) << voice << " spoken, " << voiceSent << " sent";
        EXPECT_NEAR(client.frequency(), 440, 22);
        layer.stop(SoundLayer::Direction::capture);
        layer.stop(SoundLayer::Direction::playout);
    }
}

// The call's sound follows the devices: a Bluetooth headset's microphone is preferred to the default from the first
// start on, however the sound server reports it, a new default output takes over the playing, a microphone that goes
// away is replaced by the one left, and an interruption that ends brings the headset back. The call audio device
// restarts what the call wants each time. As in a call, the cameras are watched
// from after the sound layer's making on, and hear of the cameras that come, through the same device provider.
TEST(GstSoundLayerTest, TheSoundFollowsTheDefaultDevicesAndPrefersABluetoothHeadset)
{
    TestMediaDevices::addMicrophone(QStringLiteral("Desk microphone"), 440, true);
    TestMediaDevices::addMicrophone(QStringLiteral("Headset microphone"), 1000, false, QStringLiteral("bluez"));
    TestMediaDevices::addSpeaker(QStringLiteral("Desk loudspeaker"), true);
    TestMediaDevices::addSpeaker(QStringLiteral("Headset"), false);
    const auto cleanUp = qScopeGuard([] { TestMediaDevices::clear(); });
    GstSoundLayer layer;
    Cameras cameras;
    int camerasTold = 0;
    const int camerasKey = cameras.listen([&] { ++camerasTold; });
    const auto forgetCameras = qScopeGuard([&] { cameras.forget(camerasKey); });
    CallAudioDevice device(layer);
    auto bus = std::make_shared<ListeningClient>();
    device.setAudioBus(bus);
    ASSERT_TRUE(device.startRendering());
    ASSERT_TRUE(device.startCapture());
    const auto hears = [&](double hertz) {
        return waitUntil([&] { return std::abs(bus->frequency(200) - hertz) < hertz / 10; }, std::chrono::seconds(5));
    };
    const auto playsOn = [&](const QString &speaker) {
        const std::int64_t before = TestMediaDevices::played(speaker);
        return waitUntil([&] { return TestMediaDevices::played(speaker) > before + 44100 / 5; },
                         std::chrono::seconds(5));
    };
    EXPECT_TRUE(hears(1000)) << "the headset's from the first start: " << bus->frequency(200);
    EXPECT_TRUE(playsOn(QStringLiteral("Desk loudspeaker")));

    TestMediaDevices::makeDefault(QStringLiteral("Headset"));
    EXPECT_TRUE(playsOn(QStringLiteral("Headset")));
    const std::int64_t deskPlayed = TestMediaDevices::played(QStringLiteral("Desk loudspeaker"));
    QThread::msleep(300);
    EXPECT_LT(TestMediaDevices::played(QStringLiteral("Desk loudspeaker")), deskPlayed + 44100 / 10);

    // The headset goes, the desk's is left; a headset that comes takes over, as each sound server reports it.
    const std::pair<const char *, const char *> reports[] = {{"bluez5", "bluetooth"}, {"", "bluetooth"}};
    for (const auto &[api, deviceBus] : reports) {
        SCOPED_TRACE(std::string(api) + "/" + deviceBus);
        TestMediaDevices::remove(QStringLiteral("Headset microphone"));
        EXPECT_TRUE(hears(440)) << bus->frequency(200);
        TestMediaDevices::addMicrophone(QStringLiteral("Headset microphone"), 1000, false, QLatin1String(api),
                                        QLatin1String(deviceBus));
        EXPECT_TRUE(hears(1000)) << bus->frequency(200);
    }
    // An interruption stops the sound; as it ends, the headset's microphone is taken again.
    device.deviceFailed();
    device.deviceAvailable();
    EXPECT_TRUE(hears(1000)) << bus->frequency(200);
    EXPECT_TRUE(device.isCapturing());
    EXPECT_TRUE(device.isRendering());
    EXPECT_EQ(camerasTold, 0) << "the cameras hear of no sound device";
    TestMediaDevices::addCamera(QStringLiteral("Desk camera"), 0xffd02020, QString());
    EXPECT_TRUE(waitUntil([&] { return camerasTold == 1 && cameras.list().size() == 1; })) << camerasTold;
    device.stopCapture();
    device.stopRendering();
}

// Delays of a few milliseconds are compared to the microsecond, also across the clock's wrap.
TEST(FrameStampTest, AgesReadToTheMicrosecondThroughTheClocksWrap)
{
    struct Case {
        std::uint32_t stamp;
        double now;
        double age;
    };
    for (const Case &each : {Case{1000, 1004.25, 4.25}, Case{0xFFFFFFFFu, 1.5, 2.5}, Case{7, 7.0, 0.0}})
        EXPECT_DOUBLE_EQ(FrameStamp::exactAge(each.stamp, each.now), each.age) << each.stamp << ' ' << each.now;
    const double now = FrameStamp::nowExact();
    EXPECT_GE(now, double(FrameStamp::nowMs()) - 1.0);
    EXPECT_LT(FrameStamp::exactAge(std::uint32_t(now), FrameStamp::nowExact()), 1000.0);
}

// What is taken from a camera: the encoder's 640x480 where it is offered, else the nearest mode, shrunk to fit but
// never enlarged, at 15 pictures a second or the camera's fewer.
TEST(CameraModeTest, TheEncodersSizeOrTheNearestModeNeverEnlarged)
{
    struct Case {
        const char *offered;
        QSize taken;
        QSize sent;
        int rate;
        bool jpeg;
    };
    const std::vector<Case> cases{
        {"video/x-raw,width=1280,height=720,framerate=30/1; video/x-raw,width=640,height=480,framerate=30/1",
         QSize(640, 480), QSize(640, 480), 15, false},
        {"video/x-raw,width=1920,height=1080,framerate=30/1; video/x-raw,width=1280,height=720,framerate=10/1",
         QSize(1280, 720), QSize(640, 360), 10, false},
        {"video/x-raw,width=320,height=240,framerate=30/1; video/x-raw,width=176,height=144,framerate=30/1",
         QSize(320, 240), QSize(320, 240), 15, false},
        {"image/jpeg,width=640,height=480,framerate=30/1; video/x-raw,width=320,height=240,framerate=30/1",
         QSize(640, 480), QSize(640, 480), 15, true},
        {"image/jpeg,width=640,height=480,framerate=30/1; video/x-raw,width=640,height=480,framerate=30/1",
         QSize(640, 480), QSize(640, 480), 15, false},
        {"video/x-raw,width=[160,1920],height=[120,1080],framerate=[1/1,60/1]", QSize(640, 480), QSize(640, 480), 15,
         false},
        {"video/x-raw,format=YUY2", QSize(640, 480), QSize(640, 480), 15, false},
    };
    gst_init(nullptr, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offered);
        GstCaps *offered = gst_caps_from_string(c.offered);
        ASSERT_TRUE(offered);
        const CameraMode mode = cameraModeFor(offered);
        gst_caps_unref(offered);
        EXPECT_EQ(mode.taken, c.taken);
        EXPECT_EQ(mode.sent, c.sent);
        EXPECT_EQ(mode.framesPerSecond, c.rate);
        EXPECT_EQ(mode.jpeg, c.jpeg);
    }
}

// Which camera goes out: by where cameras look when they say; otherwise the one in use while it is there, and a
// step to the next.
TEST(CameraChoiceTest, ByWhereTheyLookElseInTurn)
{
    static int tags[3];
    const auto device = [](int index) {
        return CameraDevice(reinterpret_cast<_GstDevice *>(&tags[index]), [](auto) {});
    };
    const CameraDevice a = device(0), b = device(1), c = device(2);
    using P = VideoCameraPosition;
    const std::vector<Camera> looking{{a, "a", P::back}, {b, "b", P::front}};
    const std::vector<Camera> plain{{a, "a", P::unspecified}, {b, "b", P::unspecified}, {c, "c", P::unspecified}};
    const std::vector<Camera> oneLooking{{a, "a", P::back}, {c, "c", P::unspecified}};
    const std::vector<Camera> withoutA{{b, "b", P::unspecified}, {c, "c", P::unspecified}};
    struct Case {
        const char *what;
        const std::vector<Camera> *cameras;
        P wanted;
        CameraDevice current;
        bool step;
        CameraDevice chosen;
    };
    const std::vector<Case> cases{
        {"front asked", &looking, P::front, nullptr, false, b},
        {"back asked", &looking, P::back, b, false, a},
        {"a step follows the position where cameras say", &looking, P::front, a, true, b},
        {"none looks that way: the one in use stays", &oneLooking, P::front, c, false, c},
        {"none looks that way and none in use: the first", &oneLooking, P::front, nullptr, false, a},
        {"in turn: the first", &plain, P::front, nullptr, false, a},
        {"in turn: the one in use stays", &plain, P::back, b, false, b},
        {"in turn: a step", &plain, P::back, b, true, c},
        {"in turn: round again", &plain, P::front, c, true, a},
        {"the one in use has gone: the first left", &withoutA, P::front, a, true, b},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(chooseCamera(*each.cameras, each.wanted, each.current, each.step), each.chosen);
    }
    EXPECT_EQ(chooseCamera({}, P::front, a, true), nullptr);
}
