#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "tests/Talvik/Videochat/Screens/ShownController.h"
#include "tests/Talvik/Videochat/TestCalls.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/CallWindowButtons.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/SignedInPushService.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;

namespace {

// The app's call road against the local backend: pushes on the VoIP channel, call control, the call window over
// the desktop's call system, on a pinned clock that the backend reads too.
class CallEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        window = std::make_unique<Platform::CallWindow>(system);
        savedCalls = AppFeatures::shared().videochat;
        AppFeatures::shared().videochat = calls;
        notices = std::make_unique<Platform::DesktopNotifications>(QDBusConnection(QStringLiteral("none")));
        service = std::make_unique<SignedInPushService>(notices.get());
        const QString session = backend.session();
        ASSERT_EQ(
            backend.post("/device/register", {{"client", "talvik"}, {"identifier", "calls-e2e"}}, session).result(),
            1000);
        ASSERT_EQ(
            backend
                .post("/device/update", {{"identifier", "calls-e2e"}, {"push_apn_voip", service->tokenText()}}, session)
                .result(),
            1000);
        service->channel().start(QUrl(backend.origin()), service->tokenText());
        ASSERT_TRUE(waitUntil([&] { return service->channel().isConnected(); }));
    }
    void TearDown() override
    {
        AppFeatures::shared().videochat = savedCalls;
        service.reset();
        VideochatStatusTimer::current().invalidateTimerIfValid();
        window.reset();
        ProviderDelegate::setShared(nullptr);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    }

    // The tablet calls the relative; the call window rings with its name.
    QString tabletCalls()
    {
        const QString chatId = backend.control("videochat_call").value("chat_id").toString();
        EXPECT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }));
        EXPECT_FALSE(window->findChild<QLabel *>("callerName")->text().isEmpty());
        return chatId;
    }
    void press(const char *button) { pressCallButton(*window, button); }
    // The app's calls to the path, as the backend received them.
    QList<QJsonObject> sent(const QString &path)
    {
        QList<QJsonObject> out;
        for (const QJsonValue &r : backend.requests())
            if (r.toObject().value("path").toString() == path)
                out << r.toObject();
        return out;
    }
    QString status(const QString &chatId)
    {
        return backend.post("/videochat/status", {{"chat_id", chatId}}, backend.session())
            .json.value("status")
            .toString();
    }
    void waitForEnd(const QString &chatId)
    {
        EXPECT_TRUE(waitUntil([&] { return !sent("/videochat/end").isEmpty(); }));
        EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !window->isVisible(); }));
        // Nothing more follows: the end has had its answer, and no second one went out beside it.
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 1));
        settle();
        EXPECT_EQ(sent("/videochat/end").size(), 1);
        EXPECT_EQ(sent("/videochat/end").value(0).value("fields").toObject().value("chat_id").toString(), chatId);
    }
    QString endReason()
    {
        return sent("/videochat/end").value(0).value("fields").toObject().value("reason").toString(QStringLiteral("-"));
    }

    NetworkLog log;
    E2EBackend backend;
    Platform::CallSystem system;
    std::unique_ptr<Platform::CallWindow> window;
    const std::shared_ptr<TestCalls> calls = std::make_shared<TestCalls>();
    std::shared_ptr<VideochatFeature> savedCalls;
    std::unique_ptr<Platform::DesktopNotifications> notices;
    std::unique_ptr<SignedInPushService> service;
};

} // namespace

TEST_F(CallEndToEnd, TheTabletCallsTheRelativeAnswersAndHangsUp)
{
    const QString chatId = tabletCalls();
    press("answer");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/answer").size() == 1; }));
    EXPECT_EQ(sent("/videochat/answer").first().value("fields").toObject().value("chat_id").toString(), chatId);
    EXPECT_TRUE(sent("/videochat/answer").first().value("has_session").toBool());
    EXPECT_FALSE(window->ringtone().isRinging());
    EXPECT_EQ(status(chatId), "connected");
    // The backend's word that the call was answered reaches this device too, which holds the call: it stays up.
    QTest::qWait(300);
    ASSERT_EQ(system.calls().size(), 1);
    // The poll slows to a minute once answered, and a minute in the call is still up.
    const qsizetype polls = log.replies(QStringLiteral("/videochat/status"));
    Platform::DateFormatEnvironment::advance(61s);
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/status"), polls + 1));
    settle();
    ASSERT_EQ(system.calls().size(), 1);
    press("end");
    waitForEnd(chatId);
    EXPECT_EQ(endReason(), "hangup");
    EXPECT_EQ(status(chatId), "disconnected");
}

TEST_F(CallEndToEnd, TheTabletGivesUpWhileItRings)
{
    const QString chatId = tabletCalls();
    backend.control("videochat_end", {{"chat_id", chatId}});
    waitForEnd(chatId);
    EXPECT_EQ(endReason(), "-");
}

TEST_F(CallEndToEnd, UnansweredForNinetySecondsRingsOut)
{
    const QString chatId = tabletCalls();
    Platform::DateFormatEnvironment::advance(89s);
    settle();
    EXPECT_TRUE(sent("/videochat/end").isEmpty());
    EXPECT_TRUE(window->ringtone().isRinging());
    Platform::DateFormatEnvironment::advance(1s);
    waitForEnd(chatId);
    EXPECT_EQ(endReason(), "timeout");
}

TEST_F(CallEndToEnd, DeclinedInTheCallWindow)
{
    const QString chatId = tabletCalls();
    press("decline");
    waitForEnd(chatId);
    EXPECT_EQ(endReason(), "decline");
    EXPECT_EQ(status(chatId), "declined");
}

TEST_F(CallEndToEnd, AnsweredOnAnotherDeviceStopsTheRingWithoutARequest)
{
    const QString chatId = tabletCalls();
    // The ring's own status check is answered first: asked after the answer elsewhere, it would hear "connected" and
    // end the call with a request of its own, as it ends any call it finds no longer ringing.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/status"), 1));
    backend.control("videochat_answer", {{"chat_id", chatId}});
    EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !window->isVisible(); }));
    settle();
    EXPECT_TRUE(sent("/videochat/end").isEmpty());
    EXPECT_TRUE(sent("/videochat/answer").isEmpty());
}

TEST_F(CallEndToEnd, ARepeatedNewCallRingsOnce)
{
    const QString chatId = tabletCalls();
    backend.control("videochat_repush", {{"chat_id", chatId}});
    QTest::qWait(500);
    EXPECT_EQ(system.calls().size(), 1);
    EXPECT_EQ(ProviderDelegate::shared().chats.size(), 1);
}

// Signed out: a new call is shown as failed and vanishes, and nothing is asked of the server for it.
TEST_F(CallEndToEnd, ACallPushWithoutASessionIsReportedFailedAndVanishes)
{
    calls->pushes = TestCalls::Pushes::signedOut;
    std::optional<int> shownCalls;
    QObject::connect(&system, &Platform::CallSystem::changed, [&] {
        if (!shownCalls)
            shownCalls = int(system.calls().size());
    });
    backend.control("videochat_call");
    ASSERT_TRUE(waitUntil([&] { return shownCalls.has_value(); }));
    EXPECT_EQ(*shownCalls, 1);
    EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && ProviderDelegate::shared().chats.isEmpty(); }));
    Platform::DateFormatEnvironment::advance(100s);
    settle();
    EXPECT_TRUE(sent("/videochat/status").isEmpty());
    EXPECT_TRUE(sent("/videochat/end").isEmpty());
}

// Two calls: declining the second ends only it; answering the second ends the first. One end request each.
TEST_F(CallEndToEnd, TwoCallsEndOnlyTheirOwn)
{
    const QString first = tabletCalls();
    press("answer");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/answer").size() == 1; }));
    const QString second = backend.control("videochat_call").value("chat_id").toString();
    ASSERT_TRUE(waitUntil([&] { return system.calls().size() == 2 && window->ringtone().isRinging(); }));
    press("decline");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 1; }));
    EXPECT_EQ(sent("/videochat/end").first().value("fields").toObject().value("chat_id").toString(), second);
    EXPECT_EQ(sent("/videochat/end").first().value("fields").toObject().value("reason").toString(), "decline");
    ASSERT_EQ(system.calls().size(), 1);

    const QString third = backend.control("videochat_call").value("chat_id").toString();
    ASSERT_TRUE(waitUntil([&] { return system.calls().size() == 2 && window->ringtone().isRinging(); }));
    press("answer");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 2 && sent("/videochat/answer").size() == 2; }));
    EXPECT_EQ(sent("/videochat/end").at(1).value("fields").toObject().value("chat_id").toString(), first);
    EXPECT_EQ(sent("/videochat/end").at(1).value("fields").toObject().value("reason").toString(), "hangup");
    ASSERT_EQ(system.calls().size(), 1);
    press("end");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 3; }));
    EXPECT_EQ(sent("/videochat/end").at(2).value("fields").toObject().value("chat_id").toString(), third);
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 3));
    settle();
    EXPECT_EQ(sent("/videochat/end").size(), 3);
}

// Logout ends the call that is up before anything else goes, with its end request signed.
TEST_F(CallEndToEnd, LogoutEndsTheCallFirst)
{
    const QString chatId = tabletCalls();
    press("answer");
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/answer").size() == 1; }));
    // The answer can reach the backend before the app's event loop has turned once: what the app queued with the
    // ring (the call system's report) runs first, as it would before any person could log out.
    settle();
    User::logout();
    waitForEnd(chatId);
    EXPECT_EQ(endReason(), "hangup");
    EXPECT_TRUE(sent("/videochat/end").first().value("has_session").toBool());
}

// A call link rings like a pushed call, once; a link to an ended call says so.
TEST_F(CallEndToEnd, ACallLinkRingsAndAnEndedOneSaysSo)
{
    calls->pushes = TestCalls::Pushes::ignored;
    const QJsonObject call = backend.control("videochat_call");
    const QString token = call.value("link_token").toString();
    calls->joinVideochat(token);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }));
    calls->joinVideochat(token);
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/connect").size() == 2; }));
    // Both answers handled: the second one finds the call ringing already.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/connect"), 2));
    settle();
    EXPECT_EQ(system.calls().size(), 1);
    press("decline");
    waitForEnd(call.value("chat_id").toString());

    // A screen for the banner to show on.
    auto screen = std::make_shared<UIWindow>();
    screen->setRootViewController(std::make_shared<UIViewController>());
    screen->makeKeyAndVisible();
    TestBanners::drop();
    calls->joinVideochat(token);
    EXPECT_TRUE(waitUntil([] { return TestBanners::texts() == QStringList{"Call no longer active"}; }));
    EXPECT_TRUE(system.calls().isEmpty());
    TestBanners::drop();
    screen->setHidden(true);
}

// A second answer to a call link whose reply is still on its way when the call is declined: the call is over, so the
// late reply says so, as the link of any ended call does, and nothing rings again.
TEST_F(CallEndToEnd, ALateSecondAnswerToADeclinedCallLinkSaysTheCallIsOver)
{
    calls->pushes = TestCalls::Pushes::ignored;
    auto screen = std::make_shared<UIWindow>();
    screen->setRootViewController(std::make_shared<UIViewController>());
    screen->makeKeyAndVisible();
    const QJsonObject call = backend.control("videochat_call");
    const QString token = call.value("link_token").toString();
    calls->joinVideochat(token);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/connect"), 1));
    // The server takes the second answer while the call still rings; its reply is held up on the way.
    backend.holdNext(QStringLiteral("/videochat/connect"));
    calls->joinVideochat(token);
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/connect").size() == 2; }));
    press("decline");
    waitForEnd(call.value("chat_id").toString());
    ASSERT_EQ(log.replies(QStringLiteral("/videochat/connect")), 1) << "the second reply comes after the decline";
    TestBanners::drop();
    backend.release(QStringLiteral("/videochat/connect"));

    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/connect"), 2));
    settle();
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->ringtone().isRinging());
    EXPECT_EQ(TestBanners::texts(), QStringList{"Call no longer active"});
    TestBanners::drop();
    screen->setHidden(true);
}

// The tablet invites the relative to a game as soon as the in-call screen shows, its media not connected yet: the
// call is under way, so the invitation is kept silently for the games page, the room list refreshed, and no card
// shows behind the call, as during a connected call.
TEST_F(CallEndToEnd, AGameInvitationAsTheCallStartsIsKeptSilently)
{
    const auto games = std::make_shared<Games>();
    const auto savedGames = std::exchange(AppFeatures::shared().games, games);
    const auto restore = qScopeGuard([&] { AppFeatures::shared().games = savedGames; });
    Store::Games::setGameInvites({});
    QStringList offered;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::gameInvite(), [&](const GameInviteModel &invite) { offered << invite.room; });
    const auto forget = qScopeGuard([&] { Platform::NotificationCenter::defaultCenter().removeObserver(observer); });
    ASSERT_EQ(backend
                  .post("/device/update", {{"identifier", "calls-e2e"}, {"push_apn", service->tokenText()}},
                        backend.session())
                  .result(),
              1000);
    const QString room = backend.control("game_room").value("room").toString();
    calls->screens = true;

    const QString chatId = tabletCalls();
    EXPECT_FALSE(calls->isCallUnderWay()) << "a call that rings is none yet";
    press("answer");
    const auto inCallScreen = [] {
        VideochatViewController *screen = shownController<VideochatViewController>();
        return screen && screen->isViewLoaded() && screen->view()->isVisible();
    };
    ASSERT_TRUE(waitUntil(inCallScreen));
    service->active = false;
    backend.control("game_push", {{"subject", "game_room_invite"}, {"room", room}});
    ASSERT_FALSE(calls->isInCall()) << "the call's media are not to have connected";
    EXPECT_TRUE(waitUntil([&] { return Store::Games::doesGameInviteExist(room); }));
    EXPECT_TRUE(waitUntil([&] { return !sent("/game/list_active_rooms").isEmpty(); }));
    settle();
    EXPECT_TRUE(offered.isEmpty()) << "no card behind the call";

    press("end");
    waitForEnd(chatId);
    EXPECT_FALSE(calls->isCallUnderWay());
    // The screens slide away on the app's clock, and go with their window, leaving nothing of the call to the next
    // test.
    for (int i = 0; i < 8; ++i) {
        Platform::DateFormatEnvironment::advance(250ms);
        settle();
    }
    EXPECT_EQ(shownController<VideochatViewController>(), nullptr);
    EXPECT_TRUE(offered.isEmpty());
}

// A cancel pushed without the call's id, in whatever form the data comes, ends the call that rings, without a reason.
TEST_F(CallEndToEnd, ACancelWithoutTheCallsIdEndsTheRingingCall)
{
    const std::pair<const char *, QJsonObject> forms[] = {
        {"empty data", QJsonObject{}},
        {"an empty chat id", QJsonObject{{"chat_id", ""}}},
    };
    for (const auto &[what, data] : forms) {
        SCOPED_TRACE(what);
        backend.control("clear_requests");
        const QString chatId = tabletCalls();
        const QJsonObject payload{{"subject", "videochat_cancelled"},
                                  {"tag", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                  {"notify_id", "0"},
                                  {"data", data}};
        backend.push(DevBackend::Demo::relativeId, payload, "voip");
        waitForEnd(chatId);
        EXPECT_EQ(endReason(), "-");
    }
}

namespace {

// The app's push road as the app sets it up: the shell's device registration starts the push registration, here of
// a push service of the test's own.
class PushesOfService : public QuietFeatures {
public:
    explicit PushesOfService(PushService &service)
        : service(service)
    {
    }
    void registerPushNotifications() override { service.registerPushNotifications(); }
    void deviceRegistered() override { service.resendRefusedTokens(); }

private:
    PushService &service;
};

// A fresh installation started as the program starts, on the local backend, with the call road of the call tests.
class CallAfterLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        UIViewAnimation::setAnimationsEnabled(false);
        savedKeychain = Platform::Keychain::shared();
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Defaults::clear();
        Defaults::setHasLaunched(false);
        Store::User::clearMemory();
        saved = AppFeatures::shared();
        QuietFeatures::install(std::make_shared<PushesOfService>(service));
        AppFeatures::shared().videochat = calls;
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        window = std::make_unique<Platform::CallWindow>(system);
    }
    void TearDown() override
    {
        UIApplication::shared().terminate();
        settle();
        for (const auto &shown : UIApplication::shared().windows())
            shown->setHidden(true);
        VideochatStatusTimer::current().invalidateTimerIfValid();
        window.reset();
        ProviderDelegate::setShared(nullptr);
        AppFeatures::shared() = saved;
        Store::User::clearMemory();
        Defaults::clear();
        Platform::Keychain::setShared(savedKeychain);
    }

    NetworkLog log;
    E2EBackend backend;
    Platform::DesktopNotifications notices{QDBusConnection(QStringLiteral("none"))};
    SignedInPushService service{&notices};
    Platform::CallSystem system;
    std::unique_ptr<Platform::CallWindow> window;
    const std::shared_ptr<TestCalls> calls = std::make_shared<TestCalls>();
    AppFeatures saved;
    std::shared_ptr<Platform::Keychain> savedKeychain;
};

} // namespace

// The login's registration is answered after the push tokens reached the backend, which refused them for a device
// it did not know yet: they go again once the device is registered, so that the tablet's call rings.
TEST_F(CallAfterLogin, ATokenRefusedBeforeTheLoginsRegistrationGoesAgainAndTheTabletsCallRings)
{
    // The start's own registration does not get through: the backend first hears of the device at the login.
    backend.failNext(QStringLiteral("/device/register"), 1, 503);
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::shared().launch(delegate, {});
    UIApplication::shared().becomeActive();
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/device/register"), 1));

    backend.holdNext(QStringLiteral("/device/register"), 1, E2EBackend::Hold::arrival);
    ASSERT_TRUE(UIApplication::shared().handleOpen(QUrl(backend.loginLink())));
    ASSERT_TRUE(waitUntil([] { return Keychain::session().has_value(); }, 30s));
    // Both tokens, refused while the registration waits.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/device/update"), 2, 30s));
    ASSERT_TRUE(waitUntil([&] { return service.channel().isConnected(); }));
    backend.release(QStringLiteral("/device/register"));

    // Once the device is registered, both tokens go again and are taken.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/device/update"), 4, 30s));
    backend.control("videochat_call");
    EXPECT_TRUE(waitUntil([&] { return window->isVisible() && window->ringtone().isRinging(); }, 30s));
}
