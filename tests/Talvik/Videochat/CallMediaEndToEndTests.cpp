#include "tests/Talvik/Videochat/CallMediaFixture.h"

#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/GstSoundLayer.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Games/GameDashboardViewController.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Notifications/PushRouting.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestMediaDevices.h"
#include "tests/support/Waiting.h"
#include "tools/janus/JanusRooms.h"
#include "tools/janus/JanusServer.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <array>

using namespace CallMedia;

namespace {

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
    EXPECT_EQ(status(chatId), "disconnected");
    // The room went with the call: the tablet is out of it.
    EXPECT_TRUE(waitUntil([&] { return !backend->control("tablet").value("in_call").toBool(); }));
    // The recording ended with the call: it stops growing, once the media server has written its last bytes as it
    // closes the files (a recording that went on would grow by some 20 kB a second).
    qint64 ended = -1;
    EXPECT_TRUE(waitUntil([&] {
        const qint64 before = std::exchange(ended, recordedBytes(chatId));
        QTest::qWait(1000);
        return recordedBytes(chatId) == ended && ended == before;
    })) << ended;
}

TEST_F(CallMediaEndToEnd, TheTabletVanishingMidCallEndsTheCallWithOneHangUp)
{
    const QString chatId = tabletCalls();
    press("answer");
    ASSERT_TRUE(mediaFlowsBothWays());
    backend->control("tablet_vanish");
    endsOnceWith(chatId, "hangup", 60s);
    EXPECT_EQ(status(chatId), "disconnected");
}

// The media server going away ends the call that was up, saying why; once it is back, the next call works.
TEST_F(CallMediaEndToEnd, AMediaServerGoingAwayEndsTheCallSayingWhyAndTheNextCallWorks)
{
    auto screen = std::make_shared<UIWindow>();
    screen->setRootViewController(std::make_shared<UIViewController>());
    screen->makeKeyAndVisible();
    TestBanners::drop();
    const QString first = tabletCalls();
    press("answer");
    ASSERT_TRUE(mediaFlowsBothWays());
    janus->stop();
    endsOnceWith(first, "hangup");
    EXPECT_TRUE(waitUntil([] {
        return TestBanners::texts().contains("The call ended: the connection to the video service was lost.");
    })) << qPrintable(TestBanners::texts().join("|"));
    TestBanners::drop();
    QString error;
    ASSERT_TRUE(janus->start(&error)) << qPrintable(error);

    const int ends = sent("/videochat/end").size();
    const QString second = tabletCalls();
    press("answer");
    EXPECT_TRUE(mediaFlowsBothWays());
    press("end");
    EXPECT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == ends + 1; }));
    EXPECT_EQ(sent("/videochat/end").last().value("fields").toObject().value("chat_id").toString(), second);
    // An end the person chose says nothing of a lost connection.
    settle();
    EXPECT_TRUE(TestBanners::texts().isEmpty()) << qPrintable(TestBanners::texts().join("|"));
    screen->setHidden(true);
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
    // The end goes out once: it may still be on its way when the window has closed, and no second one follows.
    EXPECT_TRUE(waitUntil([&] { return !sent("/videochat/end").isEmpty(); }));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 1));
    settle();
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

// The desktop's default microphone and loudspeaker change mid-call (a headset plugged in): the call's sound moves to
// them, and the call goes on.
TEST_F(CallMediaEndToEnd, ADefaultDeviceChangeMidCallMovesTheSoundWithoutEndingTheCall)
{
    TestMediaDevices::addMicrophone(QStringLiteral("Desk microphone"), 440, true);
    TestMediaDevices::addSpeaker(QStringLiteral("Desk loudspeaker"), true);
    TestMediaDevices::addMicrophone(QStringLiteral("Headset microphone"), 660, false);
    TestMediaDevices::addSpeaker(QStringLiteral("Headset"), false);
    const auto cleanUp = qScopeGuard([] { TestMediaDevices::clear(); });
    VideochatMedia::setSoundLayerMaker([] { return std::make_unique<Platform::GstSoundLayer>(); });
    const QString chatId = tabletCalls();
    press("answer");
    const auto tabletHears = [&](double hertz) {
        return waitUntil(
            [&] { return std::abs(backend->control("tablet").value("frequency").toDouble() - hertz) < hertz / 10; });
    };
    const auto plays = [](const QString &speaker) {
        const std::int64_t before = TestMediaDevices::played(speaker);
        return waitUntil([&] { return TestMediaDevices::played(speaker) > before + 44100 / 2; });
    };
    EXPECT_TRUE(tabletHears(440)) << backend->control("tablet").value("frequency").toDouble();
    EXPECT_TRUE(plays(QStringLiteral("Desk loudspeaker")));

    TestMediaDevices::makeDefault(QStringLiteral("Headset microphone"));
    TestMediaDevices::makeDefault(QStringLiteral("Headset"));
    EXPECT_TRUE(tabletHears(660)) << backend->control("tablet").value("frequency").toDouble();
    EXPECT_TRUE(plays(QStringLiteral("Headset")));
    EXPECT_TRUE(waitUntil([] { return TestMediaDevices::playedLevel(QStringLiteral("Headset")) > 0.01; }))
        << "the tablet's voice comes out of the headset";
    EXPECT_TRUE(sent("/videochat/end").isEmpty());
    EXPECT_TRUE(backend->control("tablet").value("in_call").toBool());

    press("end");
    endsOnceWith(chatId, "hangup");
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
    const ::testing::AssertionResult flowed = mediaFlowsBothWays();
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

namespace {

// A call with its in-call screen and the games: the tablet answers, the in-call screen comes up in its window, both
// sides play checkers and chess, and a room opens in the games screen of the app's window.
class PlayTogetherEndToEnd : public CallMediaEndToEnd {
protected:
    void SetUp() override
    {
        CallMediaEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        calls->screens = true;
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Defaults::setPimbrelChessEnabled(true);
        Defaults::setPimbrelURLConfig(backend->origin());
        Keychain::setPimbrelSession(std::nullopt);
        Store::Games::setRooms({});
        UIScreen::main().widget()->show();
        savedGames = AppFeatures::shared().games;
        AppFeatures::shared().games = games;
        TestBanners::drop();
    }
    void TearDown() override
    {
        if (!skipReason.isEmpty())
            return;
        // The games screen slides away before the call ends, so that no test leaves it to the next one.
        if (auto shown = gamesScreen()) {
            shown->onTapBack();
            EXPECT_TRUE(waitUntil([&] { return !gamesScreen(); }));
        }
        settle();
        if (!system.calls().isEmpty()) {
            press("end");
            waitUntil([&] { return system.calls().isEmpty(); }, 10s);
        }
        calls->screens = false;
        if (auto flow = VideochatStoryboard::shownFlow(); flow && flow->presentingViewController())
            flow->presentingViewController()->dismiss(false);
        settle();
        AppFeatures::shared().games = savedGames;
        CallMediaEndToEnd::TearDown();
    }

    // The tablet calls, the relative answers, the media flows and the tablet's games are heard.
    std::shared_ptr<VideochatViewController> callWithGames()
    {
        tabletCalls();
        press("answer");
        EXPECT_TRUE(mediaFlowsBothWays());
        std::shared_ptr<VideochatViewController> screen;
        EXPECT_TRUE(waitUntil([&] {
            const auto flow = VideochatStoryboard::shownFlow();
            screen = flow ? std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController()) : nullptr;
            return screen && screen->isViewLoaded();
        }));
        backend->control("tablet_games", {{"games", "chess,checkers"}});
        EXPECT_TRUE(waitUntil([&] { return screen && screen->playTogetherButton->isVisibleTo(screen->view()); }));
        return screen;
    }
    static std::shared_ptr<UIAlertController> alertOver(const std::shared_ptr<VideochatViewController> &screen)
    {
        for (auto above = screen->presentedViewController(); above; above = above->presentedViewController())
            if (auto alert = std::dynamic_pointer_cast<UIAlertController>(above); alert && !alert->isBeingDismissed())
                return alert;
        return nullptr;
    }
    static void tap(UIAlertController &alert, const QString &title)
    {
        for (const auto &action : alert.actions())
            if (action->title() == title)
                return alert.tap(action);
        ADD_FAILURE() << "no action " << title.toStdString();
    }
    std::shared_ptr<GameDashboardViewController> gamesScreen() const
    {
        for (const auto &window : UIApplication::shared().windows()) {
            if (window->isHidden())
                continue;
            for (auto shown = window->rootViewController(); shown; shown = shown->presentedViewController())
                if (auto navigation = std::dynamic_pointer_cast<GamesNavigationController>(shown))
                    return std::dynamic_pointer_cast<GameDashboardViewController>(navigation->topViewController());
        }
        return nullptr;
    }
    // The games screen's page once loaded: its text.
    QString gamePage()
    {
        std::shared_ptr<GameDashboardViewController> shown;
        QString text;
        EXPECT_TRUE(waitUntil([&] {
            shown = gamesScreen();
            if (!shown || !shown->webView() || shown->webView()->isLoading())
                return false;
            bool done = false;
            shown->webView()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                            [&](const QVariant &value) {
                                                text = value.toString();
                                                done = true;
                                            });
            waitUntil([&] { return done; }, 5s);
            return text.contains(QStringLiteral("Room "));
        }));
        return text;
    }
    QStringList tabletHeard() const
    {
        QStringList heard;
        for (const QJsonValue &line : backend->control("tablet").value("signals").toArray())
            heard << line.toString();
        return heard;
    }

    std::shared_ptr<Games> games = std::make_shared<Games>();
    std::shared_ptr<GamesFeature> savedGames;
};

} // namespace

TEST_F(PlayTogetherEndToEnd, TheTabletOffersChessAndTheRelativePlaysWhileTheCallGoesOn)
{
    const auto screen = callWithGames();
    ASSERT_TRUE(screen);
    // The in-call screen paints the tablet's pictures as the client keeps them, turned into colours as they are
    // painted.
    ASSERT_TRUE(waitUntil([&] { return screen->remoteVideoView->currentPicture() != nullptr; }));
    const QImage shot = screen->view()->grab().toImage();
    const QPoint middle = screen->remoteVideoView->mapTo(screen->view(), screen->remoteVideoView->rect().center());
    EXPECT_TRUE(near(shot.pixelColor(middle), tabletColour)) << qPrintable(shot.pixelColor(middle).name());
    EXPECT_TRUE(shot.save(QDir(TestScreenshots::folder()).filePath(QStringLiteral("call-media-in-call-1.0.png"))));
    const QString room = backend->control("tablet_play_offer", {{"game", "chess"}}).value("room").toString();
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return alertOver(screen) != nullptr; }));
    const auto invitation = alertOver(screen);
    EXPECT_EQ(invitation->message(), QStringLiteral("You have been invited to play Chess"));
    tap(*invitation, QStringLiteral("Accept"));
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLabel->text() == QStringLiteral("Back to Game"); }));
    const QString page = gamePage();
    EXPECT_TRUE(page.contains(QStringLiteral("Room %1, player 2, in a call").arg(room))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Sign in to play"))) << page.toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return tabletHeard().contains(QStringLiteral("play_together_invite_accepted ") + room); }));
    // The call goes on beside the game.
    EXPECT_TRUE(mediaFlowsBothWays());
    EXPECT_FALSE(system.calls().isEmpty());
    EXPECT_TRUE(screen->isViewLoaded() && screen->view()->isVisible());

    // The tablet ends the game: the button is ready for the next one, and the page still on screen follows.
    backend->control("tablet_play_end");
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_TRUE(waitUntil([&] { return gamePage().contains(QStringLiteral("Game over")); }));
    // The engine draws the changed page on its own time.
    QTest::qWait(300);
    settle();
    TestScreenshots::save(QStringLiteral("games-room-ended-1.0"));
}

TEST_F(PlayTogetherEndToEnd, TheRelativeOffersCheckersTheTabletAcceptsAndTheEndedRoomMakesTheButtonReady)
{
    backend->control("tablet_play", {{"answer", "accept"}});
    const auto screen = callWithGames();
    ASSERT_TRUE(screen);
    screen->playTogetherButton->click();
    ASSERT_TRUE(waitUntil([&] { return alertOver(screen) != nullptr; }));
    tap(*alertOver(screen), QStringLiteral("Play Checkers"));
    const QString page = gamePage();
    ASSERT_TRUE(screen->playTogetherLook() == PlayTogetherButtonState::Active);
    const QString room = OpenTokDelegate::current()->playTogetherManager()->inProgressGameRoom->key;
    EXPECT_TRUE(page.contains(QStringLiteral("Room %1, player 1, in a call").arg(room))) << page.toStdString();
    EXPECT_TRUE(waitUntil([] { return TestBanners::texts().contains(QStringLiteral("Invitation Accepted")); }));
    EXPECT_TRUE(tabletHeard().contains(QStringLiteral("play_together_invite ") + room));

    // Back to the call: the room is still played, so it is checked every minute until the backend ends it.
    gamesScreen()->onTapBack();
    ASSERT_TRUE(waitUntil([&] { return !gamesScreen() && screen->isRoomCheckRunning(); }));
    EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Active);
    backend->control("game_end", {{"room", room}, {"silent", true}});
    Platform::DateFormatEnvironment::advance(60s);
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_EQ(screen->playTogetherLabel->text(), QStringLiteral("Play Together"));
    EXPECT_FALSE(screen->isRoomCheckRunning());
    EXPECT_FALSE(system.calls().isEmpty()) << "the call goes on";
}

TEST_F(PlayTogetherEndToEnd, TheTabletDeclinesAndTheRedBannerShows)
{
    backend->control("tablet_play", {{"answer", "decline"}});
    const auto screen = callWithGames();
    ASSERT_TRUE(screen);
    screen->playTogetherButton->click();
    ASSERT_TRUE(waitUntil([&] { return alertOver(screen) != nullptr; }));
    tap(*alertOver(screen), QStringLiteral("Play Chess"));
    EXPECT_TRUE(waitUntil([] { return TestBanners::texts().contains(QStringLiteral("Invitation Declined")); }));
    EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Ready);
    EXPECT_FALSE(gamesScreen());
    // The backend recorded the tablet's decline.
    EXPECT_EQ(backend->stored("game_declines").size(), 1);
}

// The games session is refused when the relative accepts the tablet's game: Cancel closes the games screen without
// telling the call, which keeps the game to go back to and checks no rooms; "Back to Game" then opens the room.
TEST_F(PlayTogetherEndToEnd, ARefusedGamesSessionLeavesTheWayBackToTheGame)
{
    const auto screen = callWithGames();
    ASSERT_TRUE(screen);
    const auto roomChecks = [&] {
        int count = 0;
        for (const QJsonValue &request : backend->requests())
            count += request[QStringLiteral("path")].toString() == QLatin1String("/game/list_active_rooms") ? 1 : 0;
        return count;
    };
    backend->failNext(QStringLiteral("/session/create_for_client"), 1, 403);
    const QString room = backend->control("tablet_play_offer", {{"game", "chess"}}).value("room").toString();
    ASSERT_TRUE(waitUntil([&] { return alertOver(screen) != nullptr; }));
    tap(*alertOver(screen), QStringLiteral("Accept"));
    std::shared_ptr<UIAlertController> refused;
    ASSERT_TRUE(waitUntil([&] { return gamesScreen() && (refused = gamesScreen()->failureAlert()); }));
    EXPECT_EQ(refused->alertTitle(), QStringLiteral("Unable to open Games."));
    const int checksBefore = roomChecks();
    refused->tap(refused->actions().at(0));
    ASSERT_TRUE(waitUntil([&] { return !gamesScreen(); }));
    settle();
    EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Active);

    QTest::mouseClick(screen->playTogetherButton, Qt::LeftButton);
    const QString page = gamePage();
    EXPECT_TRUE(page.contains(QStringLiteral("Room %1, player 2, in a call").arg(room))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Sign in to play"))) << page.toStdString();
    EXPECT_EQ(roomChecks(), checksBefore) << "a game that never opened is not checked on its close";
    EXPECT_FALSE(screen->isRoomCheckRunning());
}
