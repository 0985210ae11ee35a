#include "tests/Talvik/Videochat/CallMediaFixture.h"

#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/VideoSession/Janus/AudioMeter.h"

#include <QDirIterator>
#include <QTemporaryFile>
#include <QTimer>

#include <array>
#include <cstdio>
#include <unistd.h>

using namespace CallMedia;

namespace {

// Everything the process writes to its standard output and error while it lives, kept in a file.
class CapturedOutput {
public:
    CapturedOutput()
    {
        file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut = ::dup(1);
        savedErr = ::dup(2);
        ::dup2(file.handle(), 1);
        ::dup2(file.handle(), 2);
    }
    ~CapturedOutput() { restore(); }
    QByteArray text()
    {
        restore();
        QFile read(file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    void restore()
    {
        if (savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        ::close(savedOut);
        ::close(savedErr);
        savedOut = savedErr = -1;
    }
    QTemporaryFile file;
    int savedOut = -1;
    int savedErr = -1;
};

// The machine's sound as a test plays it, on the main thread every 10 ms: its microphone hears a tone, its speaker's
// sound is measured, and each start and stop is written down.
struct TestSound {
    QStringList log;
    bool capturing = false;
    bool playing = false;
    double toneHertz = 660;
    Platform::AudioMeter speaker;
};

class TestSoundLayer : public Platform::SoundLayer {
public:
    explicit TestSoundLayer(std::shared_ptr<TestSound> sound)
        : sound(std::move(sound))
    {
        QObject::connect(&tick, &QTimer::timeout, [this] { run(); });
        tick.start(10);
    }
    bool start(Direction direction, Platform::SoundLayerClient &device) override
    {
        client = &device;
        (direction == Direction::capture ? sound->capturing : sound->playing) = true;
        sound->log << (direction == Direction::capture ? "microphone on" : "speaker on");
        return true;
    }
    void stop(Direction direction) override
    {
        (direction == Direction::capture ? sound->capturing : sound->playing) = false;
        sound->log << (direction == Direction::capture ? "microphone off" : "speaker off");
    }
    double latency(Direction) const override { return 0.005; }
    double bufferDuration(Direction) const override { return 0.01; }

private:
    void run()
    {
        constexpr int block = 441;
        std::array<qint16, block> samples{};
        if (sound->capturing && client) {
            for (int i = 0; i < block; ++i, ++phase)
                samples[i] = qint16(12000 * std::sin(2 * M_PI * sound->toneHertz * double(phase) / 44100));
            client->captured(samples.data(), block);
        }
        if (sound->playing && client) {
            client->render(samples.data(), block);
            heard.insert(heard.end(), samples.begin(), samples.end());
            // Pitch is counted over 100 ms, so that a late block does not halve it.
            if (heard.size() >= 4410) {
                sound->speaker.feed(heard.data(), heard.size(), 44100);
                heard.clear();
            }
        }
    }

    std::shared_ptr<TestSound> sound;
    Platform::SoundLayerClient *client = nullptr;
    QTimer tick;
    std::uint64_t phase = 0;
    std::vector<qint16> heard;
};

} // namespace

TEST_F(CallMediaEndToEnd, TheTabletCallsTheRelativeAnswersBothSeeAndHearEachOtherAndHangingUpSendsOneEnd)
{
    const QString chatId = tabletCalls();
    press("answer");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/answer").size() == 1; }));
    EXPECT_TRUE(mediaFlowsBothWays());
    EXPECT_TRUE(waitUntil([] { return OpenTokDelegate::current()->isSubscriberConnected; }));

    // The tablet's camera off and on reaches the app; its games come as the enabled-games signal.
    backend->control("tablet_video", {{"on", false}});
    EXPECT_TRUE(waitUntil([&] {
        const auto subscriber = OpenTokDelegate::current()->subscriber;
        return subscriber && !Platform::JanusVideoClient::remoteVideoOn(*subscriber);
    }));
    backend->control("tablet_video", {{"on", true}});
    backend->control("tablet_games", {{"games", "chess,checkers"}});
    EXPECT_TRUE(waitUntil([&] {
        const auto games = OpenTokDelegate::current()->playTogetherManager()->inviteeGames;
        return games && *games == "chess,checkers";
    }));

    // A recording request: the tablet refuses, then consents; its answers come as the recording's status.
    QList<ArchiveStatus> statuses;
    const auto heard = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::openTokSessionReceivedSignal(), [&](const Platform::Notification &posted) {
            if (const auto *status = std::any_cast<ArchiveStatus>(&posted.object))
                statuses.append(*status);
        });
    const Videochat videochat = ProviderDelegate::shared().chats.first().videochat;
    // Only a consented request records, on the media server, both participants' sound and pictures.
    backend->control("tablet_recording", {{"consent", false}});
    OpenTokDelegate::current()->startArchive(videochat, {});
    EXPECT_TRUE(waitUntil([&] { return statuses.size() == 2; }));
    QTest::qWait(300);
    EXPECT_TRUE(recordings(chatId).isEmpty());
    backend->control("tablet_recording", {{"consent", true}});
    OpenTokDelegate::current()->startArchive(videochat, {});
    EXPECT_TRUE(waitUntil([&] { return statuses.size() == 4; }));
    Platform::NotificationCenter::defaultCenter().removeObserver(heard);
    EXPECT_EQ(statuses, (QList<ArchiveStatus>{ArchiveStatus::requested, ArchiveStatus::rejected,
                                              ArchiveStatus::requested, ArchiveStatus::started}));
    EXPECT_TRUE(waitUntil([&] {
        return recordings(chatId, "audio").size() == 2 && recordings(chatId, "video").size() == 2;
    })) << qPrintable(QDir(janus->recordingsPath()).entryList().join(' '));
    const qint64 early = recordedBytes(chatId);
    EXPECT_TRUE(waitUntil([&] { return recordedBytes(chatId) > early + 20000; })) << "the recording grows";

    press("end");
    endsOnceWith(chatId, "hangup");
    // The recording ended with the call.
    const qint64 ended = recordedBytes(chatId);
    QTest::qWait(1000);
    EXPECT_EQ(recordedBytes(chatId), ended);
    EXPECT_EQ(status(chatId), "disconnected");
    // The room went with the call: the tablet is out of it.
    EXPECT_TRUE(waitUntil([&] { return !backend->control("tablet").value("in_call").toBool(); }));
}

TEST_F(CallMediaEndToEnd, TheTabletVanishingMidCallEndsTheCallWithOneHangUp)
{
    const QString chatId = tabletCalls();
    press("answer");
    ASSERT_TRUE(mediaFlowsBothWays());
    backend->control("tablet_vanish");
    endsOnceWith(chatId, "hangup");
    EXPECT_EQ(status(chatId), "disconnected");
}

TEST_F(CallMediaEndToEnd, AMediaServerRestartEndsTheCallAndTheNextCallWorks)
{
    const QString first = tabletCalls();
    press("answer");
    ASSERT_TRUE(mediaFlowsBothWays());
    janus->stop();
    QString error;
    ASSERT_TRUE(janus->start(&error)) << qPrintable(error);
    endsOnceWith(first, "hangup");

    const int ends = sent("/videochat/end").size();
    const QString second = tabletCalls();
    press("answer");
    EXPECT_TRUE(mediaFlowsBothWays());
    press("end");
    EXPECT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == ends + 1; }));
    EXPECT_EQ(sent("/videochat/end").last().value("fields").toObject().value("chat_id").toString(), second);
}

// A call whose token its room does not admit: the connect is refused and the call ends with its banner.
TEST_F(CallMediaEndToEnd, ARefusedTokenEndsTheCallWithItsBanner)
{
    auto screen = std::make_shared<UIWindow>();
    screen->setRootViewController(std::make_shared<UIViewController>());
    screen->makeKeyAndVisible();
    TestBanners::drop();
    // A call of the tablet with another relative; its room admits those two only.
    const QString chatId = backend->control("videochat_call", {{"to", qint64(DevBackend::Demo::secondRelativeId)}})
                               .value("chat_id")
                               .toString();
    const QString room = roomOf(chatId);
    ASSERT_FALSE(room.isEmpty());
    const QJsonObject data{
        {"chat_id", chatId},       {"opentok_key", "local-media"}, {"opentok_token", "not-a-token-of-this-room"},
        {"opentok_session", room}, {"chat_archiving", false},      {"chat_exportable", false}};
    backend->push(DevBackend::Demo::relativeId,
                  {{"subject", "videochat_new"},
                   {"tag", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {"notify_id", "0"},
                   {"data", data}},
                  "voip");
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }));
    press("answer");
    EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !window->isVisible(); }));
    EXPECT_TRUE(waitUntil([] { return TestBanners::texts().contains("Unable to answer call"); }));
    EXPECT_FALSE(OpenTokDelegate::current()->sessions.contains(chatId));
    QTest::qWait(300);
    EXPECT_EQ(sent("/videochat/end").size(), 1);
    screen->setHidden(true);
}

// A call records the microphone and plays the other side through the call audio device: the tablet hears what the
// machine's microphone picked up, the machine's speaker plays the tablet's tone, and both close with the call and
// stay closed.
TEST_F(CallMediaEndToEnd, ACallRecordsAndPlaysThroughTheCallAudioDevice)
{
    auto sound = std::make_shared<TestSound>();
    VideochatMedia::setSoundLayerMaker([sound] { return std::make_unique<TestSoundLayer>(sound); });
    const QString chatId = tabletCalls();
    press("answer");
    EXPECT_TRUE(waitUntil([&] {
        const double heard = backend->control("tablet").value("frequency").toDouble();
        return std::abs(heard - sound->toneHertz) < sound->toneHertz / 10
               && std::abs(sound->speaker.frequency() - tabletTone) < tabletTone / 10;
    })) << "the tablet hears "
        << backend->control("tablet").value("frequency").toDouble() << " Hz, the speaker plays "
        << sound->speaker.frequency() << " Hz";
    EXPECT_TRUE(sound->capturing && sound->playing);

    press("end");
    endsOnceWith(chatId, "hangup");
    EXPECT_TRUE(waitUntil([&] { return !sound->capturing && !sound->playing; })) << qPrintable(sound->log.join(", "));
    QTest::qWait(500);
    EXPECT_FALSE(sound->capturing) << "the microphone never reopens after the call";
    EXPECT_EQ(sound->log.count("microphone on"), 1) << qPrintable(sound->log.join(", "));
}

// Nothing the app, the backend or the media server writes during a recorded call holds the call's tokens or its
// room's secret: not the logs, not a stored file, not the backend's database, not the media server's log.
TEST_F(CallMediaEndToEnd, NothingWrittenDuringACallHoldsItsTokensOrItsRoomSecret)
{
    auto output = std::make_unique<CapturedOutput>();
    const QJsonObject call = backend->control("videochat_call");
    const QString chatId = call.value("chat_id").toString();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    QStringList secrets{call.value("link_token").toString()};
    ASSERT_EQ(ProviderDelegate::shared().chats.size(), 1);
    secrets << ProviderDelegate::shared().chats.first().videochat.opentokToken;
    {
        std::lock_guard guard(secretLock);
        ASSERT_EQ(roomSecrets.size(), 1);
        secrets << roomSecrets;
    }
    if (auto publisher = OpenTokDelegate::current()->publisher())
        Platform::JanusVideoClient::setTone(*publisher, appTone);
    press("answer");
    const bool flowed = mediaFlowsBothWays();
    // A recording: the room's secret goes to the media server once more.
    backend->control("tablet_recording", {{"consent", true}});
    OpenTokDelegate::current()->startArchive(ProviderDelegate::shared().chats.first().videochat, {});
    const bool recorded = waitUntil([&] { return recordedBytes(chatId) > 0; });
    press("end");
    EXPECT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 1 && system.calls().isEmpty(); }));
    const QByteArray written = output->text();
    output.reset();
    ASSERT_TRUE(flowed);
    ASSERT_TRUE(recorded);
    for (const QString &secret : secrets)
        ASSERT_GE(secret.size(), 16) << "a token long enough to search for";

    auto holdsSecret = [&](const QByteArray &bytes) {
        for (const QString &secret : secrets)
            if (bytes.contains(secret.toUtf8()))
                return true;
        return false;
    };
    EXPECT_FALSE(holdsSecret(written)) << "the logs";
    EXPECT_FALSE(holdsSecret(QJsonDocument(backend->stored("videochats")).toJson())) << "the calls table";
    EXPECT_FALSE(holdsSecret(QJsonDocument(backend->requests()).toJson())) << "the request log";
    // The backend's data folder (its database with its journal, its files), the app's home and the media server's
    // folder (its log, its recordings).
    for (const QString &folder : {backend->dataDir(), QDir::homePath(), janus->folderPath()}) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            EXPECT_FALSE(holdsSecret(file.readAll())) << qPrintable(file.fileName());
        }
    }
    EXPECT_EQ(status(chatId), "disconnected");
}

// The relative calls the tablet, which does what its script says: answers after its delay (then both see and hear
// each other), declines as busy or unanswered, or lets it ring.
TEST_F(CallMediaEndToEnd, TheRelativeCallsTheTabletWhichDoesWhatItsScriptSays)
{
    struct Case {
        const char *mode;
        QString status;    // of the call once the tablet has done its part
        QString endReason; // the decline's
    };
    const std::vector<Case> cases{
        {"answer", "connected", {}},
        {"busy", "declined", "busy"},
        {"no_answer", "declined", "timeout"},
        {"never", "ringing", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.mode);
        backend->control("tablet_script", {{"mode", row.mode}, {"after_ms", 200}});
        const auto media = OpenTokDelegate::current();
        Platform::JanusVideoClient::setTone(*media->publisher(), appTone);
        // What the outgoing screen does: publish once connected, subscribe to the stream that comes.
        std::optional<Videochat> placed;
        auto &center = Platform::NotificationCenter::defaultCenter();
        const auto connected =
            center.addObserver(NotificationNameExt::openTokSessionDidConnect(), [&](const Platform::Notification &) {
                if (placed)
                    media->publish(false, *placed);
            });
        const auto created = center.addObserver(
            NotificationNameExt::openTokSessionStreamCreated(), [&](const Platform::Notification &posted) {
                const auto *stream = std::any_cast<OpenTokSessionStreamCreatedNotification>(&posted.object);
                if (stream && placed)
                    media->subscribe(stream->stream, *placed);
            });
        media->initiate(DevBackend::Demo::tabletUserId, [&](const Videochat &made) { placed = made; }, {});
        ASSERT_TRUE(waitUntil([&] { return placed.has_value(); }));
        const QString chatId = placed->chatID;
        if (row.status == "connected")
            EXPECT_TRUE(mediaFlowsBothWays());
        else if (row.status == "ringing")
            QTest::qWait(700);
        EXPECT_TRUE(waitUntil([&] { return status(chatId) == row.status; }));
        if (!row.endReason.isEmpty()) {
            const auto reply = backend->post("/videochat/status", {{"chat_id", chatId}}, backend->session());
            EXPECT_EQ(reply.json.value("end_reason").toString(), row.endReason);
        }
        const int ends = sent("/videochat/end").size();
        ProviderDelegate::shared().endCallReason = VideochatEndReason::hangup;
        media->disconnect(*placed);
        EXPECT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == ends + 1 && system.calls().isEmpty(); }));
        center.removeObserver(connected);
        center.removeObserver(created);
    }
}

// The backend's rooms: one per call, admitting the call's participants, gone once the call ends however it ends;
// no room, no call (2411) while the media server is down.
TEST_F(CallMediaEndToEnd, EachCallHasARoomUntilItEnds)
{
    const DevJanus::Rooms server(janus->url(), janus->options().adminKey);
    const QString session = backend->session();
    struct Case {
        const char *ending;
        std::function<void(const QString &chatId)> end;
    };
    const std::vector<Case> cases{
        {"cancelled by the caller",
         [&](const QString &chatId) {
             backend->post("/videochat/end", {{"chat_id", chatId}}, session);
         }},
        {"declined by the tablet",
         [&](const QString &chatId) {
             backend->control("videochat_decline", {{"chat_id", chatId}});
         }},
        {"rung out",
         [&](const QString &) {
             Platform::DateFormatEnvironment::advance(121s);
             backend->post("/videochat/status", {{"chat_id", "none"}}, session);
         }},
    };
    backend->control("tablet_script", {{"mode", "never"}});
    for (const auto &row : cases) {
        SCOPED_TRACE(row.ending);
        const auto reply = backend->post(
            "/videochat/initiate",
            {{"client", "talvik"}, {"target_user", QString::number(DevBackend::Demo::tabletUserId)}, {"mode", "full"}},
            session);
        ASSERT_EQ(reply.result(), 1000);
        const QString chatId = reply.json.value("chat_id").toString();
        EXPECT_EQ(reply.json.value("opentok_key").toString(), janus->options().serverName);
        EXPECT_EQ(reply.json.value("opentok_session").toString(), roomOf(chatId));
        EXPECT_FALSE(reply.json.value("opentok_token").toString().isEmpty());
        ASSERT_TRUE(server.exists(roomOf(chatId)));
        row.end(chatId);
        EXPECT_NE(status(chatId), "ringing");
        EXPECT_FALSE(server.exists(roomOf(chatId)));
    }

    janus->stop();
    const auto refused = backend->post(
        "/videochat/initiate",
        {{"client", "talvik"}, {"target_user", QString::number(DevBackend::Demo::tabletUserId)}, {"mode", "full"}},
        session);
    QString error;
    ASSERT_TRUE(janus->start(&error)) << qPrintable(error);
    EXPECT_EQ(refused.result(), 2411);
}
