// The games screen against the local backend's games pages, and the game pushes that lead to it.
#include "Core/Model/User.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Games/GameDashboardViewController.h"
#include "Talvik/Games/GameInviteViewController.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/UI/Button/Button.h"
#include "tests/e2e-support/DesktopNotices.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SignedInPushService.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The games feature with the window's state given by the test.
class TestGames : public Games {
public:
    bool active = true;

protected:
    bool isApplicationActive() const override { return active; }
};

struct Told : GameDashboardDelegate {
    int count = 0;
    void handleDismiss() override { ++count; }
};

// What the desktop was asked to open for the app's own scheme.
class AppLinks : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// The local backend with the demo relative logged in, the games web service on its origin, and no games session yet.
class GamesScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
        UIScreen::main().widget()->show();
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        (void)Store::current().removeAllObjects();
        Store::Games::clearMemory();
        ASSERT_TRUE(backend.storeLogin());
        Defaults::setPimbrelURLConfig(backend.origin());
        games = std::make_shared<TestGames>();
        savedGames = AppFeatures::shared().games;
        AppFeatures::shared().games = games;
        QDesktopServices::setUrlHandler(QStringLiteral("lorvane"), &appLinks, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("lorvane"));
        closeEverything();
        AppFeatures::shared().games = savedGames;
        UIFont::setFontScale(1.0);
    }

    // Every window above the screen taken down, the way the person would close them.
    void closeEverything()
    {
        for (int i = 0; i < 5; ++i) {
            if (auto screen = gamesScreen())
                screen->onTapBack();
            settle();
        }
        for (const auto &window : UIApplication::shared().windows())
            if (auto root = window->rootViewController(); root && root->presentedViewController())
                root->presentedViewController()->dismiss(false);
        settle();
    }

    // The games screen on display, if any.
    std::shared_ptr<GameDashboardViewController> gamesScreen() const
    {
        for (const auto &window : UIApplication::shared().windows()) {
            if (window->isHidden())
                continue;
            auto root = window->rootViewController();
            for (auto shown = root; shown; shown = shown->presentedViewController())
                if (auto navigation = std::dynamic_pointer_cast<GamesNavigationController>(shown))
                    return std::dynamic_pointer_cast<GameDashboardViewController>(navigation->topViewController());
        }
        return nullptr;
    }

    // Waits until the open games screen's page has loaded and its script has run; the page's text.
    QString pageText()
    {
        std::shared_ptr<GameDashboardViewController> screen;
        EXPECT_TRUE(waitUntil([&] {
            screen = gamesScreen();
            return screen && screen->webView() && !screen->webView()->isLoading()
                   && !screen->activityIndicator()->isAnimating();
        }));
        if (!screen)
            return {};
        QString text;
        bool done = false;
        screen->webView()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                         [&](const QVariant &value) {
                                             text = value.toString();
                                             done = true;
                                         });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return text;
    }

    // The page's picture has arrived and the view has drawn what it shows, for a screenshot.
    void waitForPaint()
    {
        bool complete = false;
        waitUntil([&] {
            gamesScreen()->webView()->runJavaScript(QStringLiteral("document.getElementById('board').complete"),
                                                    [&](const QVariant &value) { complete = value.toBool(); });
            settle();
            return complete;
        });
        // The engine draws on its own schedule; a moment lets it catch up before the picture is taken.
        QTest::qWait(300);
        settle();
    }

    // The local backend's games page of the tests' own, reached from the page on display as a link within the games
    // host would be; its text once loaded.
    QString openChecks()
    {
        gamesScreen()->webView()->runJavaScript(QStringLiteral("location.assign('/games/checks')"));
        EXPECT_TRUE(waitUntil([&] {
            const auto screen = gamesScreen();
            return screen && screen->webView()->url().path() == QLatin1String("/games/checks")
                   && !screen->webView()->isLoading();
        }));
        return pageText();
    }

    // How many of the tests' own parts the page on display holds.
    int testParts()
    {
        int count = -1;
        gamesScreen()->webView()->runJavaScript(
            QStringLiteral("document.querySelectorAll('#app-link, #other-host, #storage').length"),
            [&](const QVariant &value) { count = value.toInt(); });
        EXPECT_TRUE(waitUntil([&] { return count >= 0; }));
        return count;
    }

    void clickLink(const QString &id)
    {
        gamesScreen()->webView()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    // The backend's log of the calls to a path: whether each carried x-auth-session.
    QList<bool> sessionsSentTo(const QString &path)
    {
        QList<bool> out;
        for (const QJsonValue &request : backend.requests())
            if (request.toObject().value("path").toString() == path)
                out << request.toObject().value("has_session").toBool();
        return out;
    }

    E2EBackend backend;
    std::shared_ptr<TestGames> games;
    std::shared_ptr<GamesFeature> savedGames;
    AppLinks appLinks;
};

// First opening: one games session is made and stored, the dashboard gets it on its first request only (not on the
// picture it loads), and the page holds it valid; the next opening loads at once with the stored session.
TEST_F(GamesScreenTest, TheDashboardGetsTheGamesSessionOnTheFirstRequestOnly)
{
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        games->openGameCenter();
        const QString text = pageText();
        EXPECT_TRUE(text.contains("chess")) << "signed in, the seeded room is listed: " << text.toStdString();
        EXPECT_FALSE(text.contains("Games session")) << "the person's games page tells nothing of the session";
        EXPECT_EQ(testParts(), 0) << "the person's games page holds nothing of the tests'";
        ASSERT_TRUE(waitUntil([&] { return !sessionsSentTo("/games/board.svg").isEmpty(); }));
        waitForPaint();
        TestScreenshots::save(QStringLiteral("games-dashboard-%1").arg(scale));
        closeEverything();
    }
    EXPECT_EQ(sessionsSentTo("/session/create_for_client").size(), 1);
    EXPECT_TRUE(Keychain::pimbrelSession());
    EXPECT_EQ(sessionsSentTo("/dashboard"), (QList<bool>{true, true}));
    EXPECT_FALSE(sessionsSentTo("/games/board.svg").contains(true));
}

// A link to another host goes to the browser, never into the view and never with the session; a "lorvane:" link is
// opened nowhere; a link inside the games host follows without the header, signed in by the page's own cookie.
TEST_F(GamesScreenTest, LinksElsewhereNeverCarryTheGamesSession)
{
    OpenedLinks browser;
    games->openGameCenter();
    pageText();
    const QString checks = openChecks();
    EXPECT_TRUE(checks.contains("Games session: valid (cookie)")) << checks.toStdString();
    EXPECT_EQ(testParts(), 3);
    clickLink("app-link");
    clickLink("other-host");
    ASSERT_TRUE(waitUntil([&] { return !browser.urls.isEmpty(); }));
    settle();
    EXPECT_EQ(browser.urls.first().host(), "localhost");
    EXPECT_TRUE(appLinks.opened.isEmpty());
    EXPECT_EQ(gamesScreen()->webView()->url().path(), "/games/checks");

    clickLink("dashboard");
    ASSERT_TRUE(waitUntil([&] { return sessionsSentTo("/dashboard").size() == 2; }));
    EXPECT_TRUE(pageText().contains("chess")) << "signed in by the page's cookie";
    EXPECT_EQ(sessionsSentTo("/dashboard"), (QList<bool>{true, false}));
    EXPECT_EQ(sessionsSentTo("/games/checks"), QList<bool>{false});
}

// The games session cannot be made: "Unable to open Games." with Retry, which asks again, and Cancel, which closes the
// screen without the close's analytics and without telling its caller (the call keeps its game to go back to); the
// next opening makes the session and opens the page.
TEST_F(GamesScreenTest, ASessionThatCannotBeMadeOffersRetryAndCancel)
{
    LoggedEvents events;
    UIFont::setFontScale(2.0);
    backend.failNext("/session/create_for_client", 2, 500);
    auto told = std::make_shared<Told>();
    GamesStoryboard::present(GamesObject(GameInCallData{
        Room{"r1", "chess", "2", std::nullopt, {}}, {"videocall"}, std::weak_ptr<GameDashboardDelegate>(told)}));
    std::shared_ptr<UIAlertController> alert;
    ASSERT_TRUE(waitUntil([&] { return gamesScreen() && (alert = gamesScreen()->failureAlert()); }));
    settle();
    EXPECT_EQ(alert->alertTitle(), "Unable to open Games.");
    EXPECT_TRUE(gamesScreen()->activityIndicator()->isAnimating());
    TestScreenshots::save(QStringLiteral("games-failure-alert-2"));

    alert->tap(alert->actions().at(1)); // Retry
    ASSERT_TRUE(waitUntil([&] { return gamesScreen()->failureAlert() && gamesScreen()->failureAlert() != alert; }));
    EXPECT_EQ(sessionsSentTo("/session/create_for_client").size(), 2);
    alert = gamesScreen()->failureAlert();
    alert->tap(alert->actions().at(0)); // Cancel
    ASSERT_TRUE(waitUntil([&] { return !gamesScreen(); }));
    settle();
    EXPECT_EQ(told->count, 0);
    EXPECT_TRUE(events.all().filter("game_center_close").isEmpty());
    EXPECT_TRUE(events.all().filter("videochat_play_together_back_to_video").isEmpty());

    games->openGameCenter();
    EXPECT_TRUE(pageText().contains("chess")) << "signed in";
}

// A page that does not arrive at all stops the indicator and offers to try again.
TEST_F(GamesScreenTest, APageThatNeverArrivesSaysSoAndRetries)
{
    Keychain::setPimbrelSession(backend.post("/session/create_for_client", {{"client", "pimbrel"}}, backend.session())
                                    .json.value("session")
                                    .toString());
    Defaults::setPimbrelURLConfig(QStringLiteral("http://127.0.0.1:%1").arg(TestServer::unusedPort()));
    games->openGameCenter();
    ASSERT_TRUE(waitUntil([&] { return gamesScreen() && gamesScreen()->failureAlert(); }));
    EXPECT_FALSE(gamesScreen()->activityIndicator()->isAnimating());
    TestScreenshots::save(QStringLiteral("games-page-failure-alert-1"));
    // The games service is back: Retry opens the page.
    Defaults::setPimbrelURLConfig(backend.origin());
    const auto alert = gamesScreen()->failureAlert();
    alert->tap(alert->actions().at(1));
    EXPECT_TRUE(pageText().contains("chess")) << "signed in";
}

// Opened from a call whose invitation was accepted: the room, marked as in a call, under the green banner; Back logs
// both events and tells the call screen.
TEST_F(GamesScreenTest, ARoomFromACallShowsTheAcceptedBannerAndBackOrTheWindowsCloseTellsTheCaller)
{
    LoggedEvents events;
    const QJsonArray rooms = backend.stored("game_rooms");
    ASSERT_FALSE(rooms.isEmpty());
    const QString key = rooms.first().toObject().value("key").toString();
    auto told = std::make_shared<Told>();
    // Back, and the window manager's close of the app's window, which the screen is a layer of.
    for (const auto &[scale, byWindow] : {std::pair{1.0, false}, std::pair{2.0, true}}) {
        UIFont::setFontScale(scale);
        UIScreen::main().widget()->show();
        GamesStoryboard::present(GamesObject(GameInCallData{Room{key, "chess", "2", std::nullopt, {}},
                                                            {"accepted", "videocall"},
                                                            std::weak_ptr<GameDashboardDelegate>(told)}));
        const QString text = pageText();
        EXPECT_TRUE(text.contains("Room " + key + ", player 2, in a call")) << text.toStdString();
        EXPECT_FALSE(text.contains("Sign in to play")) << text.toStdString();
        // The banner pushes the page down rather than covering its first lines.
        QWidget *page = gamesScreen()->webView()->widget();
        QPointer<Banner> banner;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *shown = qobject_cast<Banner *>(widget); shown && shown->isVisible() && shown->y() == 0)
                    banner = shown;
            return banner
                   && page->mapTo(page->window(), QPoint()).y()
                          >= banner->mapTo(banner->window(), QPoint(0, banner->height())).y();
        })) << "the banner covers the page";
        waitForPaint();
        TestScreenshots::save(QStringLiteral("games-room-accepted-%1").arg(scale));
        if (byWindow)
            UIScreen::main().widget()->close();
        else
            gamesScreen()->onTapBack();
        ASSERT_TRUE(waitUntil([&] { return !gamesScreen(); })) << "closed by the window " << byWindow;
    }
    UIScreen::main().widget()->show();
    EXPECT_EQ(told->count, 2);
    EXPECT_EQ(events.all().filter("game_center_close").size(), 2);
    EXPECT_EQ(events.all().filter("videochat_play_together_back_to_video").size(), 2);
}

// Logout drops the pages' cookies and storage: the next opening starts with none.
TEST_F(GamesScreenTest, LogoutClearsTheGamesWebData)
{
    games->openGameCenter();
    pageText();
    EXPECT_TRUE(openChecks().contains("Stored before: nothing"));
    closeEverything();
    games->openGameCenter();
    pageText();
    EXPECT_TRUE(openChecks().contains("Stored before: yes"));
    closeEverything();

    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    ASSERT_TRUE(backend.storeLogin());
    games->openGameCenter();
    pageText();
    const QString text = openChecks();
    EXPECT_TRUE(text.contains("Stored before: nothing")) << text.toStdString();
    EXPECT_TRUE(Store::Games::rooms().isEmpty());
}

// The pushes over the backend's push stream, with the desktop's notices on a private bus.
class GamePushEndToEnd : public GamesScreenTest {
protected:
    void SetUp() override
    {
        GamesScreenTest::SetUp();
        if (bus.address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        appBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("app")));
        fakeBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("fake")));
        ASSERT_TRUE(fakeBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(fakeBus->registerService(QStringLiteral("org.freedesktop.Notifications")));
        Store::Notification::clearMemory();
        notices = std::make_unique<Platform::DesktopNotifications>(*appBus);
        service = std::make_unique<SignedInPushService>(notices.get());
        const QString session = backend.session();
        ASSERT_EQ(
            backend.post("/device/register", {{"client", "talvik"}, {"identifier", "games-e2e"}}, session).result(),
            1000);
        ASSERT_EQ(
            backend.post("/device/update", {{"identifier", "games-e2e"}, {"push_apn", service->tokenText()}}, session)
                .result(),
            1000);
        service->channel().start(QUrl(backend.origin()), service->tokenText());
        ASSERT_TRUE(waitUntil([&] { return service->channel().isConnected(); }));
        // The tab bar's part: each announced invitation is offered to the queue over the screen beneath.
        tabs = std::make_shared<UIViewController>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        invited = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::gameInvite(), [this](const Platform::Notification &n) {
                if (const auto *invite = std::any_cast<GameInviteModel>(&n.object))
                    games->showGameInvite(*invite, tabs);
            });
    }
    void TearDown() override
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(invited);
        if (auto card = games->inviteQueue().shownCard())
            card->dismiss(false);
        if (window)
            window->setHidden(true);
        window.reset();
        service.reset();
        notices.reset();
        GamesScreenTest::TearDown();
    }

    QString gameRoom(const QString &game = QStringLiteral("chess"))
    {
        return backend.control("game_room", {{"game", game}}).value("room").toString();
    }
    void gamePush(const QString &subject, const QString &room)
    {
        ASSERT_EQ(backend.control("game_push", {{"subject", subject}, {"room", room}}).value("result").toInt(), 1000);
    }
    QString shownCardRoom() const
    {
        const auto card = games->inviteQueue().shownCard();
        return card && card->game && tabs->presentedViewController() == card ? card->game->room : QString();
    }

    PrivateBus bus;
    std::unique_ptr<QDBusConnection> appBus;
    std::unique_ptr<QDBusConnection> fakeBus;
    FakeNotificationService fake;
    std::unique_ptr<Platform::DesktopNotifications> notices;
    std::unique_ptr<SignedInPushService> service;
    std::shared_ptr<UIViewController> tabs;
    std::shared_ptr<UIWindow> window;
    Platform::NotificationCenter::ObserverToken invited;
};

// An invitation push shows the card; a second one waits for it; Play Game opens the room with the games session on
// its first request only, and the second card follows.
TEST_F(GamePushEndToEnd, AnInvitationShowsTheCardAndPlayGameOpensTheRoom)
{
    const QString first = gameRoom();
    const QString second = gameRoom(QStringLiteral("checkers"));
    gamePush("game_room_invite", first);
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom() == first; }));
    gamePush("game_room_invite", second);
    ASSERT_TRUE(waitUntil([&] { return games->inviteQueue().waiting().size() == 1; }));
    EXPECT_EQ(shownCardRoom(), first);

    games->inviteQueue().shownCard()->modal->playGameButton->click();
    const QString text = pageText();
    EXPECT_TRUE(text.contains("Room " + first + ", player 2")) << text.toStdString();
    EXPECT_FALSE(text.contains("Sign in to play")) << text.toStdString();
    EXPECT_EQ(sessionsSentTo("/play/chess"), QList<bool>{true});
    EXPECT_FALSE(sessionsSentTo("/games/board.svg").contains(true));
    // The stored invitation stays; the next card waits for the games screen.
    EXPECT_TRUE(Store::Games::doesGameInviteExist(first));
    EXPECT_EQ(shownCardRoom(), QString());
    gamesScreen()->onTapBack();
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom() == second; }));
}

// A withdrawal closes the card that shows it.
TEST_F(GamePushEndToEnd, AWithdrawalClosesTheCard)
{
    const QString room = gameRoom();
    gamePush("game_room_invite", room);
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom() == room; }));
    gamePush("game_room_invite_dismiss", room);
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom().isEmpty(); }));
    EXPECT_FALSE(Store::Games::doesGameInviteExist(room));
}

// The relative's turn while the window is in the background: a desktop notice, and its "View" opens the room.
TEST_F(GamePushEndToEnd, ATurnPushToAnInactiveWindowOpensTheRoomFromTheNotice)
{
    service->active = false;
    games->active = false;
    const QString room = backend.stored("game_rooms").first().toObject().value("key").toString();
    uint noticeId = 0;
    QObject::connect(service.get(), &PushService::noticeShown, [&](uint id) { noticeId = id; });
    gamePush("game_room_waiting", room);
    ASSERT_TRUE(waitUntil([&] { return noticeId != 0; }));
    settle();
    EXPECT_FALSE(gamesScreen()) << "nothing opens before the person asks";

    QDBusMessage action =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    action << noticeId << QStringLiteral("default");
    ASSERT_TRUE(fakeBus->send(action));
    const QString text = pageText();
    EXPECT_TRUE(text.contains("Room " + room)) << text.toStdString();
    EXPECT_TRUE(text.contains("Your move")) << text.toStdString();
}

// With the window active a turn push asks first: "%@ with %@" and "View" opens the room.
TEST_F(GamePushEndToEnd, ATurnPushToAnActiveWindowAsksFirst)
{
    const QString room = backend.stored("game_rooms").first().toObject().value("key").toString();
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        gamePush("game_room_waiting", room);
        std::shared_ptr<UIAlertController> alert;
        ASSERT_TRUE(waitUntil([&] {
            for (const auto &w : UIApplication::shared().windows())
                if (auto root = w->rootViewController(); root && !w->isHidden())
                    if ((alert = std::dynamic_pointer_cast<UIAlertController>(root->presentedViewController())))
                        return true;
            return false;
        }));
        settle();
        EXPECT_EQ(alert->alertTitle(), "Chess with Ingrid");
        TestScreenshots::save(QStringLiteral("games-turn-alert-%1").arg(scale));
        alert->tap(alert->actions().at(0));
        EXPECT_TRUE(pageText().contains("Room " + room));
        closeEverything();
    }
}

// The invitations over the push stream: a second one waits for the card that is up; one withdrawn and one run out
// meanwhile never show; one that comes while the share menu is open shows once the menu has gone.
TEST_F(GamePushEndToEnd, InvitationsWaitTheirTurnAndThoseGoneMeanwhileNeverShow)
{
    Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
    const QString first = gameRoom();
    const QString withdrawn = gameRoom(QStringLiteral("checkers"));
    const QString expiring =
        backend.control("game_room", {{"game", "yahtzy"}, {"invite_expires_in", 30}}).value("room").toString();
    const QString last = gameRoom();
    gamePush("game_room_invite", first);
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom() == first; }));
    for (const QString &room : {withdrawn, expiring, last})
        gamePush("game_room_invite", room);
    ASSERT_TRUE(waitUntil([&] { return games->inviteQueue().waiting().size() == 3; }));
    gamePush("game_room_invite_dismiss", withdrawn);
    ASSERT_TRUE(waitUntil([&] { return !Store::Games::doesGameInviteExist(withdrawn); }));
    Platform::DateFormatEnvironment::advance(std::chrono::seconds(60));
    games->inviteQueue().shownCard()->modal->dismissButton->click();
    ASSERT_TRUE(waitUntil([&] { return shownCardRoom() == last; }));
    EXPECT_TRUE(games->inviteQueue().waiting().isEmpty());
    games->inviteQueue().shownCard()->modal->dismissButton->click();
    ASSERT_TRUE(waitUntil([&] { return !games->inviteQueue().shownCard(); }));

    // The share menu is open when the next invitation comes: the card waits for it to close.
    PostShareable::onTapShare(Post{}, tabs->view());
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    const QString underMenu = gameRoom();
    gamePush("game_room_invite", underMenu);
    ASSERT_TRUE(waitUntil([&] { return games->inviteQueue().waiting().size() == 1; }));
    Platform::DateFormatEnvironment::advance(std::chrono::seconds(2));
    settle();
    EXPECT_EQ(shownCardRoom(), QString()) << "the card came beneath the menu";
    QApplication::activePopupWidget()->close();
    Platform::DateFormatEnvironment::advance(std::chrono::seconds(1));
    EXPECT_TRUE(waitUntil([&] { return shownCardRoom() == underMenu; }));
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}

// A game push whose data does not decode changes nothing, and the log names its subject but never its data.
TEST_F(GamePushEndToEnd, AnUndecodablePushLeavesItsDataOutOfTheLog)
{
    CapturedOutput output;
    ASSERT_EQ(backend
                  .control("game_push", {{"subject", "game_room_invite"},
                                         {"raw_data", QJsonObject{{"room", 5}, {"note", "SECRETDATA-99"}}}})
                  .value("result")
                  .toInt(),
              1000);
    // The push was handled once the app has told the backend of it.
    ASSERT_TRUE(waitUntil([&] { return !backend.stored("push_events").isEmpty(); }));
    settle();
    const QString log = QString::fromUtf8(output.text());
    EXPECT_FALSE(log.contains(QStringLiteral("SECRETDATA"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("game_room_invite"))) << log.toStdString();
    EXPECT_FALSE(games->inviteQueue().shownCard());
}

// The other player ends the game while its room is on screen: the page follows to "Game over", and the push asks
// whether to look at the results.
TEST_F(GamePushEndToEnd, AGameEndedWhileItsRoomIsOnScreen)
{
    UIFont::setFontScale(2.0);
    const QString room = gameRoom();
    GamesStoryboard::present(GamesObject(Room{room, "chess", "2", std::nullopt, {}}));
    EXPECT_TRUE(pageText().contains(QStringLiteral("Your move")));
    ASSERT_EQ(backend.control("game_end", {{"room", room}}).value("result").toInt(), 1000);
    std::shared_ptr<UIAlertController> alert;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &w : UIApplication::shared().windows())
            if (auto root = w->rootViewController(); root && !w->isHidden())
                for (auto at = root->presentedViewController(); at; at = at->presentedViewController())
                    if ((alert = std::dynamic_pointer_cast<UIAlertController>(at)))
                        return true;
        return false;
    }));
    EXPECT_EQ(alert->message(), QStringLiteral("Game over! Tap this notification to view the results."));
    EXPECT_TRUE(waitUntil([&] { return pageText().contains(QStringLiteral("Game over")); }))
        << "the page still says: " << pageText().toStdString();
    TestScreenshots::save(QStringLiteral("games-room-ended-alert-2.0"));
    alert->tap(alert->actions().at(1));
    settle();
    waitForPaint();
    TestScreenshots::save(QStringLiteral("games-room-ended-2.0"));
}

} // namespace

#include "GamesScreenTests.moc"
