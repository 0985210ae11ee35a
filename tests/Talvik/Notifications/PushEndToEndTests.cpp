#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIWindow.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/ContactsTableViewController.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/Talvik/Notifications/RecordedBadge.h"
#include "tests/e2e-support/DesktopNotices.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/SignedInPushService.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The app's push road with the window never active and screens recorded instead of opened.
class InactiveService : public PushService {
public:
    using PushService::PushService;
    QStringList opened;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return false; }
    void openPost(const PostDetailData &data) override { opened << QStringLiteral("PostDetail %1").arg(data.postID); }
    void openContactPage(qint64 id) override { opened << QStringLiteral("ContactDetail %1").arg(id); }
};

// The app's push road with the window in use and the in-app alerts recorded instead of shown.
class InUseService : public SignedInPushService {
public:
    using SignedInPushService::SignedInPushService;
    QStringList alerts;

protected:
    void presentAlert(const std::optional<QString> &title, const QString &, std::function<void()>) override
    {
        alerts << title.value_or(QString());
    }
};

// The desktop's notification service on a private bus, and the local backend with the app logged in.
class PushEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (bus.address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        appBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("app")));
        fakeBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("fake")));
        ASSERT_TRUE(appBus->isConnected() && fakeBus->isConnected());
        ASSERT_TRUE(fakeBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(fakeBus->registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        Store::User::clearMemory();
        notices = std::make_unique<Platform::DesktopNotifications>(*appBus);
        service = std::make_unique<InactiveService>(notices.get());
        const QString session = backend.session();
        const QString device = QStringLiteral("e2e-device-%1").arg(++devices);
        ASSERT_EQ(backend.post("/device/register", {{"client", "talvik"}, {"identifier", device}}, session).result(),
                  1000);
        ASSERT_EQ(backend.post("/device/update", {{"identifier", device}, {"push_apn", service->tokenText()}}, session)
                      .result(),
                  1000);
        service->channel().start(QUrl(backend.origin()), service->tokenText());
        ASSERT_TRUE(waitUntil([&] { return service->channel().isConnected(); }));
    }
    void TearDown() override
    {
        service.reset();
        notices.reset();
        appBus.reset();
        fakeBus.reset();
    }
    // Fires the notice's "View" as the desktop does when the person clicks it.
    void view(uint noticeId)
    {
        QDBusMessage action = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        action << noticeId << QStringLiteral("default");
        ASSERT_TRUE(fakeBus->send(action));
    }

    PrivateBus bus;
    std::unique_ptr<QDBusConnection> appBus;
    std::unique_ptr<QDBusConnection> fakeBus;
    FakeNotificationService fake;
    E2EBackend backend;
    std::unique_ptr<Platform::DesktopNotifications> notices;
    std::unique_ptr<InactiveService> service;
    static inline int devices = 0;
};

} // namespace

// A new comment: the stream delivers it, it is acknowledged, stored and counted, shown as a desktop notice, and its
// "View" opens the post.
TEST_F(PushEndToEnd, NewCommentIsAcknowledgedStoredShownAndOpened)
{
    QList<qint64> badges;
    const auto app = RecordedBadge::install(badges);
    const QJsonObject author{{"id", 3}, {"firstname", "Ada"}, {"lastname", "Lind"}};
    const QJsonObject payload{
        {"subject", "notify__feed_comment_mypost"},
        {"tag", "e2e-comment-1"},
        {"notify_id", "41"},
        {"text", "Ada commented"},
        {"data", QJsonObject{{"post", QJsonObject{{"id", 77}, {"author", author}}},
                             {"comment", QJsonObject{{"id", 5}, {"author", author}}}}},
        {"aps", QJsonObject{{"alert", QJsonObject{{"title", "New Comment!"}, {"body", "Ada commented"}}}}},
    };
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId, payload), 1);

    uint noticeId = 0;
    QObject::connect(service.get(), &PushService::noticeShown, [&](uint id) { noticeId = id; });
    ASSERT_TRUE(waitUntil([&] { return noticeId != 0; }));
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_EQ(fake.shown.first().summary, "New Comment!");
    EXPECT_EQ(fake.shown.first().actions, (QStringList{"default", "View"}));
    ASSERT_EQ(Store::Notification::list().size(), 1);
    EXPECT_EQ(Store::Notification::list().first().tag, "e2e-comment-1");
    EXPECT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !backend.stored("push_events").isEmpty(); }));
    EXPECT_TRUE(service->opened.isEmpty()) << "nothing opens before the person asks";

    // The window was put away; "View" brings it back with the post on top.
    QWidget *window = UIScreen::main().widget();
    window->showMinimized();
    view(noticeId);
    ASSERT_TRUE(waitUntil([&] { return !service->opened.isEmpty(); }));
    EXPECT_EQ(service->opened, QStringList{"PostDetail 77"});
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    window->hide();
    AppFeatures::shared().notifications = app;
}

// A desktop that reads markup in a notice's text is given a relative's words escaped, so that they show as written
// there too: no bold, no link to follow, no picture loaded from this computer.
TEST_F(PushEndToEnd, ARelativesWordsShowAsWrittenOnEveryDesktop)
{
    const QString words =
        QStringLiteral("Ada <b>Lind</b> & co: <a href=\"https://x.example\">look</a> <img src=\"/x\">");
    const QString escaped =
        QStringLiteral("Ada &lt;b&gt;Lind&lt;/b&gt; &amp; co: &lt;a href=&quot;https://x.example&quot;&gt;"
                       "look&lt;/a&gt; &lt;img src=&quot;/x&quot;&gt;");
    const struct {
        QStringList capabilities;
        QString body;
    } cases[] = {
        {{"actions", "body"}, words},
        {{"actions", "body", "body-markup"}, escaped},
    };
    const QJsonObject author{{"id", 3}, {"firstname", "Ada"}, {"lastname", "Lind"}};
    int pushed = 0;
    for (const auto &c : cases) {
        fake.capabilities = c.capabilities;
        ++pushed;
        ASSERT_GE(backend.push(DevBackend::Demo::relativeId,
                               QJsonObject{{"subject", "notify__feed_comment_mypost"},
                                           {"tag", QStringLiteral("e2e-markup-%1").arg(pushed)},
                                           {"notify_id", QString::number(60 + pushed)},
                                           {"text", words},
                                           {"data", QJsonObject{{"post", QJsonObject{{"id", 77}, {"author", author}}}}},
                                           {"aps", QJsonObject{{"alert", QJsonObject{{"body", words}}}}}}),
                  1);
        ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == pushed; }));
        EXPECT_EQ(fake.shown.last().body.toStdString(), c.body.toStdString()) << c.capabilities.join(' ').toStdString();
        // The push has no title: the notice carries the app's name, as its desktop entry does.
        EXPECT_EQ(fake.shown.last().summary, "Lorvane");
    }
}

// The notices of an account are taken off the desktop at its logout; one opened all the same (a desktop that keeps
// them) while someone else is logged in opens nothing and is not listed in their account.
TEST_F(PushEndToEnd, NoticesOfALoggedOutAccountOpenNothing)
{
    const QJsonObject author{{"id", 3}, {"firstname", "Ada"}, {"lastname", "Lind"}};
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId,
                           QJsonObject{{"subject", "notify__feed_comment_mypost"},
                                       {"tag", "e2e-old-account"},
                                       {"notify_id", "43"},
                                       {"text", "Ada commented"},
                                       {"data", QJsonObject{{"post", QJsonObject{{"id", 77}, {"author", author}}},
                                                            {"comment", QJsonObject{{"id", 5}, {"author", author}}}}},
                                       {"aps", QJsonObject{{"alert", QJsonObject{{"body", "Ada commented"}}}}}}),
              1);
    uint noticeId = 0;
    QObject::connect(service.get(), &PushService::noticeShown, [&](uint id) { noticeId = id; });
    ASSERT_TRUE(waitUntil([&] { return noticeId != 0; }));

    (void)Store::current().removeAllObjects();
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::logout());
    EXPECT_TRUE(waitUntil([&] { return fake.closed.contains(noticeId); })) << "the notice left the desktop";
    view(noticeId);
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(service->opened.isEmpty());
    EXPECT_TRUE(Store::Notification::list().isEmpty());
}

// Pushes sent to the previous account while nobody listened wait for its subscription; the next account's
// subscription is a new one, so they never reach it.
TEST_F(PushEndToEnd, PushesQueuedForALoggedOutAccountNeverReachTheNext)
{
    service->channel().stop();
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::logout());
    // The backend notices within half a second that nobody listens any more.
    waitUntil([] { return false; }, std::chrono::milliseconds(1200));
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId,
                           QJsonObject{{"subject", "notify__contacts_birthdays"},
                                       {"tag", "e2e-queued"},
                                       {"notify_id", "44"},
                                       {"text", "A birthday"},
                                       {"data", QJsonObject{}},
                                       {"aps", QJsonObject{{"alert", QJsonObject{{"body", "A birthday"}}}}}}),
              1);

    // The next person logs in: the app subscribes again under its token.
    service->channel().start(QUrl(backend.origin()), service->tokenText());
    ASSERT_TRUE(waitUntil([&] { return service->channel().isConnected(); }));
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(Store::Notification::list().isEmpty());
}

// A push that carries nothing to show (no alert, no text) is handled without putting a blank notice on the desktop.
TEST_F(PushEndToEnd, ASilentPushShowsNoNotice)
{
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId, QJsonObject{{"subject", "feed_updated"},
                                                                     {"tag", "e2e-silent"},
                                                                     {"notify_id", "45"},
                                                                     {"data", QJsonObject{}}}),
              1);
    ASSERT_TRUE(waitUntil([&] { return !Store::Notification::list().isEmpty(); }));
    // A push with something to show, sent after it, is shown after anything the silent one would have shown.
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId,
                           QJsonObject{{"subject", "notify__contacts_birthdays"},
                                       {"tag", "e2e-after-silent"},
                                       {"notify_id", "46"},
                                       {"text", "A birthday"},
                                       {"data", QJsonObject{}},
                                       {"aps", QJsonObject{{"alert", QJsonObject{{"body", "A birthday"}}}}}}),
              1);
    ASSERT_TRUE(waitUntil([&] { return !fake.shown.isEmpty(); }));
    ASSERT_EQ(fake.shown.size(), 1) << "the silent push showed a notice";
    EXPECT_EQ(fake.shown.first().body, "A birthday");
}

// Nothing of the games shows while a call is under way, from its answer on, its media connected or not: an
// invitation and a room that ended bring no notice on the desktop then, though the app's main window is not the one
// in use, and no alert; the invitation waits on the games page. After the call a game's push shows its notice again.
TEST_F(PushEndToEnd, TheGamesSayNothingDuringACall)
{
    struct AnsweredCall : QuietFeatures {
        bool underWay = true;
        bool isCallUnderWay() const override { return underWay; }
    };
    struct ShownGames : Games {
        QStringList shown;

    protected:
        void presentGameAlert(const QString &title, const QString &, std::function<void()>) override
        {
            shown << QStringLiteral("alert ") + title;
        }
        void openGames(const std::optional<Room> &room) override
        {
            shown << QStringLiteral("open ") + (room ? room->key : QStringLiteral("dashboard"));
        }
    };
    const auto call = std::make_shared<AnsweredCall>();
    const auto games = std::make_shared<ShownGames>();
    const auto savedCalls = std::exchange(AppFeatures::shared().videochat, call);
    const auto savedGames = std::exchange(AppFeatures::shared().games, games);
    const auto restore = qScopeGuard([&] {
        AppFeatures::shared().videochat = savedCalls;
        AppFeatures::shared().games = savedGames;
    });
    Store::Games::setGameInvites({});
    const QString invited = backend.control("game_room").value("room").toString();
    const QString ended = backend.control("game_room").value("room").toString();

    backend.control("game_push", {{"subject", "game_room_invite"}, {"room", invited}});
    backend.control("game_push", {{"subject", "game_room_ended"}, {"room", ended}});
    // Both are taken in.
    ASSERT_TRUE(waitUntil([&] { return backend.stored("push_events").size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return Store::Games::doesGameInviteExist(invited); }));

    // A push with a notice, sent after them, is shown after anything they would have shown.
    call->underWay = false;
    backend.control("game_push", {{"subject", "game_room_waiting"}, {"room", ended}});
    ASSERT_TRUE(waitUntil([&] { return !fake.shown.isEmpty(); }));
    settle();
    ASSERT_EQ(fake.shown.size(), 1) << fake.shown.first().body.toStdString();
    EXPECT_EQ(fake.shown.first().body, "It's your turn!");
    EXPECT_TRUE(games->shown.isEmpty()) << games->shown.join(", ").toStdString();
}

// A relative the family invited has just joined: the app has not stored them yet, so "View" reloads the contacts
// from the backend and then opens the new contact.
TEST_F(PushEndToEnd, NewContactOpensAfterTheContactsReload)
{
    ASSERT_TRUE(Store::User::list().isEmpty());
    const QJsonObject invitee{{"id", DevBackend::Demo::thirdRelativeId}, {"firstname", "Elsa"}, {"lastname", "Brandt"}};
    ASSERT_GE(backend.push(DevBackend::Demo::relativeId,
                           QJsonObject{{"subject", "notify__contacts_new_invite"},
                                       {"tag", "e2e-invite-1"},
                                       {"notify_id", "42"},
                                       {"text", "Elsa joined the family"},
                                       {"data", QJsonObject{{"invite", QJsonObject{{"invitee", invitee}}}}},
                                       {"aps", QJsonObject{{"alert", QJsonObject{{"body", "Elsa joined"}}}}}}),
              1);
    uint noticeId = 0;
    QObject::connect(service.get(), &PushService::noticeShown, [&](uint id) { noticeId = id; });
    ASSERT_TRUE(waitUntil([&] { return noticeId != 0; }));
    view(noticeId);
    ASSERT_TRUE(waitUntil([&] { return !service->opened.isEmpty(); }));
    EXPECT_EQ(service->opened, QStringList{QStringLiteral("ContactDetail %1").arg(DevBackend::Demo::thirdRelativeId)});
    EXPECT_TRUE(Store::User::from(DevBackend::Demo::thirdRelativeId)) << "the family is stored";
    EXPECT_TRUE(waitUntil([&] {
        for (const QJsonValue &call : backend.requests())
            if (call.toObject().value("path").toString() == "/notification/opened")
                return true;
        return false;
    }));
}

// A repeated announcement of the same post goes through the notice program and replaces the shown notice without
// sound; a program that fails leaves the push as it came.
TEST_F(PushEndToEnd, RepeatedNewPostReplacesTheShownNoticeSilently)
{
    service->servicePath = qEnvironmentVariable("TALVIK_TEST_BINARY_DIR")
                           + QStringLiteral("/TalvikNotificationServiceExtension/talvik-notification-service");
    const auto announce = [&](const QString &tag) {
        backend.push(
            DevBackend::Demo::relativeId,
            QJsonObject{{"subject", "notify__feed_post_added"},
                        {"tag", tag},
                        {"notify_id", QString::number(tag.size())},
                        {"text", "Ada posted"},
                        {"data", QJsonObject{{"post", QJsonObject{{"id", 9}}}}},
                        {"aps", QJsonObject{{"alert", QJsonObject{{"body", "Ada posted"}}}, {"sound", "default"}}}});
    };
    announce("first");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 1; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    announce("second");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_FALSE(fake.shown[0].silent);
    EXPECT_TRUE(fake.shown[1].silent);
    EXPECT_EQ(fake.shown[1].replaces, 1u);

    service->servicePath = QStringLiteral("/bin/false");
    announce("third");
    ASSERT_TRUE(waitUntil([&] { return fake.shown.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_FALSE(fake.shown[2].silent);
    EXPECT_EQ(fake.shown[2].body, "Ada posted");
}

// A run that starts while the backend cannot be reached (no network yet, the server restarting) cannot report its
// push token. Its stream opens by itself once the backend answers again; the token is reported then, so that pushes
// reach this run.
TEST(PushOffline, ATokenThatCouldNotBeReportedGoesWhenTheStreamConnects)
{
    QTemporaryDir data;
    E2EBackend::Options options;
    options.dataDir = data.path();
    auto backend = std::make_unique<E2EBackend>(options);
    ASSERT_TRUE(backend->isRunning()) << qPrintable(backend->error());
    options.port = backend->port();
    ASSERT_TRUE(backend->storeLogin());
    const QString device = QStringLiteral("offline-device");
    APIEnvironment::setDeviceIdentifierSource([device] { return std::optional<QString>(device); });
    ASSERT_EQ(backend->post("/device/register", {{"client", "talvik"}, {"identifier", device}}, *Keychain::session())
                  .result(),
              1000);
    backend.reset();
    EnvConfig::setLocalPortOverride(options.port);

    // The service uses the notices it is given and leaves them to their owner, here this test.
    Platform::DesktopNotifications notices{QDBusConnection(QStringLiteral("unconnected"))};
    InactiveService service(&notices);
    service.channel().retryInterval = 100;
    QStringList tags;
    QObject::connect(&service.channel(), &Platform::PushChannel::pushReceived,
                     [&](const QString &, const QVariantMap &payload) { tags << payload.value("tag").toString(); });
    NetworkLog log;
    service.registerPushNotifications();
    // The reports are refused at once, as no server listens.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/device/update"), 2));
    ASSERT_FALSE(service.channel().isConnected());

    backend = std::make_unique<E2EBackend>(options);
    ASSERT_TRUE(backend->isRunning()) << qPrintable(backend->error());
    ASSERT_TRUE(waitUntil([&] { return service.channel().isConnected(); }));
    const auto reported = [&] {
        for (const QJsonValue &row : backend->stored("devices"))
            if (row.toObject().value("identifier").toString() == device)
                return row.toObject().value("push_apn").toString() == service.tokenText();
        return false;
    };
    EXPECT_TRUE(waitUntil(reported, std::chrono::seconds(10)));
    backend->push(DevBackend::Demo::relativeId, QJsonObject{{"subject", "notify__feed_post_added"}, {"tag", "back"}});
    EXPECT_TRUE(waitUntil([&] { return tags.contains("back"); }, std::chrono::seconds(10)));
    APIEnvironment::setDeviceIdentifierSource({});
}

// A person the relative invited finishes signing up while the relative uses the app: the push says so, the blue
// banner tells that their posts are on the way, and the contacts tab lists them without a pull.
TEST(PushSignUp, AnInviteesSignUpShowsTheBannerAndReloadsTheContacts)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    (void)Store::current().removeAllObjects();
    Store::Notification::clearMemory();
    Store::User::clearMemory();
    TestBanners::drop();

    auto stack = std::make_shared<ContactsNavigationController>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    auto *tab = dynamic_cast<ContactsTableViewController *>(stack->topViewController().get());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([&] { return tab->tableView()->numberOfRows(1) > 0; }));
    const int listed = tab->tableView()->numberOfRows(1);

    // The relative's app, in use, listens for pushes.
    Platform::DesktopNotifications notices{QDBusConnection(QStringLiteral("unconnected"))};
    InUseService service(&notices);
    const QString session = backend.session();
    ASSERT_EQ(
        backend.post("/device/register", {{"client", "talvik"}, {"identifier", "sign-up-device"}}, session).result(),
        1000);
    ASSERT_EQ(
        backend.post("/device/update", {{"identifier", "sign-up-device"}, {"push_apn", service.tokenText()}}, session)
            .result(),
        1000);
    service.channel().start(QUrl(backend.origin()), service.tokenText());
    ASSERT_TRUE(waitUntil([&] { return service.channel().isConnected(); }));

    // The invitation, and the invited person's sign-up on their own device.
    ASSERT_EQ(backend
                  .post("/invite/send",
                        {{"client", "talvik"},
                         {"email", "sofie@family.example"},
                         {"connect_mode", "all_contacts"},
                         {"firstname", "Sofie"},
                         {"lastname", "Lund"}},
                        session)
                  .result(),
              1000);
    QString key;
    for (const QJsonValue &mail : backend.stored(QStringLiteral("outbox")))
        if (mail.toObject().value("recipient").toString() == QLatin1String("sofie@family.example"))
            key = mail.toObject().value("token").toString();
    ASSERT_FALSE(key.isEmpty());
    const E2EBackend::Reply registered = backend.post("/invite/register",
                                                      {{"client", "talvik"},
                                                       {"key", key},
                                                       {"firstname", "Sofie"},
                                                       {"lastname", "Lund"},
                                                       {"gender", "female"},
                                                       {"language", "en-US"},
                                                       {"email", "sofie@family.example"}},
                                                      APIDeviceContext::current()->token());
    ASSERT_EQ(registered.result(), 1000);
    const qint64 sofie = registered.json.value("user").toObject().value("id").toInteger();

    const QString loading =
        QStringLiteral("We're still loading in posts from all of your contacts. This may take a moment");
    EXPECT_TRUE(waitUntil([&] { return TestBanners::texts().contains(loading); }));
    ASSERT_TRUE(waitUntil([&] { return tab->tableView()->numberOfRows(1) == listed + 1; }));
    EXPECT_TRUE(Store::User::from(sofie));
    // The notice of the new contact that came with it is offered too.
    EXPECT_TRUE(waitUntil([&] { return service.alerts.contains(QStringLiteral("New Contact!")); }));
    EXPECT_FALSE(TestBanners::texts().contains(QStringLiteral("Unable to load push notification")))
        << qPrintable(TestBanners::texts().join('|'));
    window->setHidden(true);
    TestBanners::drop();
}
