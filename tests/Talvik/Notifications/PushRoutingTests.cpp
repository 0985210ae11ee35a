#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Notifications/PushNotificationsReceivable.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/support/APITest.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Waiting.h"

#include <QJsonDocument>

namespace {

// The receipt and both routers with the app's surroundings recorded instead of shown.
class RecordingReceiver : public PushNotificationsReceivable {
public:
    bool active = false;
    bool session = true;
    QStringList shown;

protected:
    bool hasSession() const override { return session; }
    bool isApplicationActive() const override { return active; }
    void presentAlert(const std::optional<QString> &title, const QString &message,
                      std::function<void()> onView) override
    {
        shown << QStringLiteral("alert %1: %2").arg(title.value_or("-"), message);
        pendingView = std::move(onView);
    }
    void openPost(const PostDetailData &data) override
    {
        shown << QStringLiteral("PostDetail post %1 comment %2")
                     .arg(data.postID)
                     .arg(data.commentID ? QString::number(*data.commentID) : QString());
    }
    void openContactPage(qint64 id) override { shown << QStringLiteral("ContactDetail %1").arg(id); }
    void openLink(const QUrl &url) override { shown << QStringLiteral("link ") + url.toString(); }

public:
    std::function<void()> pendingView;
};

// The receipt with the app's own opening of a contact's page, in use, its in-app alert's View kept for later.
class ContactOpeningReceiver : public PushNotificationsReceivable {
public:
    std::function<void()> pendingView;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return true; }
    void presentAlert(const std::optional<QString> &, const QString &, std::function<void()> onView) override
    {
        pendingView = std::move(onView);
    }
};

// Contact pages recorded by the account they are opened for.
struct ContactPagesByAccount : QuietFeatures {
    QList<Account *> openedFor;
    void openContactPage(const AccountRef &account, qint64) override { openedFor << account.get(); }
};

QVariantMap json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

const QString adaJson = R"({"id":5,"firstname":"Ada","lastname":"Lind"})";

class PushRouting : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        PushNotificationsReceivable::forgetHandledTags();
        saved = AppFeatures::shared();
        AppFeatures::shared().videochat = routes;
        AppFeatures::shared().games = routes;
        server.on("/notification/list",
                  TestServer::Reply{200, R"({"result":1000,"notifications":[],"countUnread":1})"});
    }
    void TearDown() override
    {
        AppFeatures::shared().videochat = saved.videochat;
        AppFeatures::shared().games = saved.games;
        APITest::TearDown();
    }
    QVariantMap push(const QString &subject, const QString &tag, const QString &data = QStringLiteral("{}"))
    {
        QVariantMap p{{"subject", subject}, {"tag", tag}, {"notify_id", QString::number(++lastId)}, {"text", "hi"}};
        if (!data.isEmpty())
            p.insert("data", json(data));
        return p;
    }
    QStringList seams;
    // The call and game features, recording the subjects routed to them.
    struct Routes : QuietFeatures {
        explicit Routes(QStringList &into)
            : routed(into)
        {
        }
        void routeCallPush(const Notification &, PushSubject subject) override { routed << rawValue(subject); }
        void routeGamePush(const Notification &, PushSubject subject) override { routed << rawValue(subject); }
        bool isCallUnderWay() const override { return callUnderWay; }
        QStringList &routed;
        bool callUnderWay = false;
    };
    const std::shared_ptr<Routes> routes = std::make_shared<Routes>(seams);
    AppFeatures saved;
    RecordingReceiver receiver;
    int lastId = 0;
};

} // namespace

// Every push subject reports the opening once and reaches the feature that owns it, and only that.
TEST_F(PushRouting, PushSubjectsGoToTheirOwners)
{
    int nightly = 0;
    int contacts = 0;
    auto &center = Platform::NotificationCenter::defaultCenter();
    const auto t1 = center.addObserver(NotificationNameExt::newMediaNightly(), [&](auto &) { ++nightly; });
    const auto t2 = center.addObserver(NotificationNameExt::refreshContacts(), [&](auto &) { ++contacts; });
    struct Case {
        QString subject;
        QStringList seams;
        int nightly;
        int contacts;
    };
    const QList<Case> cases = {
        {"videochat_new", {"videochat_new"}, 0, 0},
        {"videochat_hungup", {"videochat_hungup"}, 0, 0},
        {"game_room_invite", {"game_room_invite"}, 0, 0},
        {"feed_updated", {}, 0, 0},
        {"talvik_app_crash", {}, 0, 0},
        {"new_media_nightly", {}, 1, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        seams.clear();
        nightly = contacts = 0;
        server.clearRequests();
        receiver.handle(push(c.subject, QStringLiteral("tag-%1").arg(++n)));
        ASSERT_TRUE(waitUntil([&] { return !server.requests("/notification/opened").isEmpty(); }))
            << c.subject.toStdString();
        EXPECT_EQ(server.requests("/notification/opened").first().field("notify_id"), QString::number(lastId));
        EXPECT_EQ(seams, c.seams) << c.subject.toStdString();
        EXPECT_EQ(nightly, c.nightly) << c.subject.toStdString();
        EXPECT_EQ(contacts, c.contacts) << c.subject.toStdString();
    }
    center.removeObserver(t1);
    center.removeObserver(t2);
}

// What a notify kind opens, asked first while the app is in use, at once when it is not.
TEST_F(PushRouting, NotifyKindsOpenTheirTarget)
{
    const QString post = QString(R"({"post":{"id":9,"author":%1},"comment":{"id":2,"author":%1}})").arg(adaJson);
    struct Case {
        QString subject;
        QString data;
        QString uri;
        bool active;
        QStringList shown;
    };
    const QList<Case> cases = {
        {"notify__feed_comment_mypost", post, "", true, {"alert New Comment!: Ada Lind has commented on your post."}},
        {"notify__feed_comment_mypost", post, "", false, {"PostDetail post 9 comment 2"}},
        {"notify__feed_comment_mypost", post, "lorvane://nativeopen/settings", false, {"PostDetail post 9 comment 2"}},
        {"notify__ot_marketing", "{}", "lorvane://nativeopen/settings", false, {"link lorvane://nativeopen/settings"}},
        {"notify__ot_marketing", "{}", "https://example.org/win", false, {}},
        {"notify__ot_marketing", "{}", "file:///etc/passwd", false, {}},
        {"notify__ot_marketing", "{}", "lorvane://nativeopen/settings", true, {"alert Message from Lorvane!: hi"}},
        {"notify__tidewell_update", "{}", "", false, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        receiver.shown.clear();
        receiver.active = c.active;
        QVariantMap p = push(c.subject, QStringLiteral("n-%1").arg(++n), c.data);
        if (!c.uri.isEmpty())
            p.insert("uri", c.uri);
        receiver.handle(p);
        EXPECT_EQ(receiver.shown, c.shown) << c.subject.toStdString() << " " << c.uri.toStdString();
    }

    // "View" on the in-app alert opens it; until then nothing was reported.
    receiver.active = true;
    receiver.shown.clear();
    server.clearRequests();
    receiver.handle(push("notify__feed_comment_mypost", "view-1", post));
    ASSERT_TRUE(receiver.pendingView);
    receiver.pendingView();
    EXPECT_EQ(receiver.shown.last(), "PostDetail post 9 comment 2");
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/notification/opened").isEmpty(); }));

    // A repeated new-post notice moments later is dismissed instead of shown.
    receiver.shown.clear();
    receiver.active = false;
    const QString newPosts = QString(R"({"post":{"id":4,"author":%1}})").arg(adaJson);
    receiver.handle(push("notify__feed_post_added", "dup-1", newPosts));
    receiver.handle(push("notify__feed_post_added", "dup-2", newPosts));
    EXPECT_EQ(receiver.shown, QStringList{"PostDetail post 4 comment "});
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/notification/dismissed").isEmpty(); }));
}

TEST_F(PushRouting, ReceiptAcknowledgesFetchesStoresOnce)
{
    // Without a tag or a session nothing is acknowledged or stored.
    receiver.handle(QVariantMap{{"subject", "notify__feed_post_added"}, {"data", QVariantMap()}});
    receiver.session = false;
    receiver.handle(push("feed_updated", "s-1"));
    receiver.session = true;
    EXPECT_TRUE(Store::Notification::list().isEmpty());

    // Without data the contents are fetched; their names stay as sent.
    server.on("/push/item", TestServer::Reply{200, R"({"result":1000,"data":{"post_id":3}})"});
    std::optional<PushNotificationsReceivable::FetchResult> result;
    receiver.handle(push("feed_updated", "f-1", ""), PushNotificationsReceivable::Entry::received,
                    [&](auto r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, PushNotificationsReceivable::FetchResult::newData);
    ASSERT_EQ(Store::Notification::list().size(), 1);
    EXPECT_TRUE(Store::Notification::list().first().data->contains("post_id"));

    // A refused fetch stores nothing.
    server.on("/push/item", TestServer::Reply{200, R"({"result":8101})"});
    result.reset();
    receiver.handle(push("feed_updated", "f-2", ""), PushNotificationsReceivable::Entry::received,
                    [&](auto r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, PushNotificationsReceivable::FetchResult::noData);
    EXPECT_EQ(Store::Notification::list().size(), 1);

    // The acknowledgements of the two fetched notices arrive before the count starts.
    ASSERT_TRUE(waitUntil([&] { return server.requests("/push_event").size() >= 2; }));
    // Delivered while the app is not in use: stored and acknowledged once, routed only when opened, and once.
    const QString post = QString(R"({"post":{"id":9,"author":%1},"comment":{"id":2,"author":%1}})").arg(adaJson);
    server.clearRequests();
    receiver.shown.clear();
    receiver.handle(push("notify__feed_comment_mypost", "b-1", post),
                    PushNotificationsReceivable::Entry::deliveredInBackground);
    receiver.handle(push("notify__feed_comment_mypost", "b-1", post),
                    PushNotificationsReceivable::Entry::deliveredInBackground);
    EXPECT_TRUE(receiver.shown.isEmpty());
    receiver.handle(push("notify__feed_comment_mypost", "b-1", post), PushNotificationsReceivable::Entry::opened);
    receiver.handle(push("notify__feed_comment_mypost", "b-1", post), PushNotificationsReceivable::Entry::opened);
    EXPECT_EQ(receiver.shown, QStringList{"PostDetail post 9 comment 2"});
    EXPECT_EQ(Store::Notification::list().size(), 2);
    ASSERT_TRUE(server.waitForRequests(1));
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server.requests("/push_event").size(), 1);
}

// A game invitation that comes while a call is under way (the call's window in front, the app's not), its media
// connected or still connecting, reaches the games at once, which keep it for after a connected call or show it;
// outside a call it waits for its notice to be opened. Either way it is routed once.
TEST_F(PushRouting, AGameInvitationDuringACallIsRoutedOnReceipt)
{
    using Entry = PushNotificationsReceivable::Entry;
    for (const bool callUnderWay : {true, false}) {
        SCOPED_TRACE(callUnderWay ? "in a call" : "no call");
        seams.clear();
        routes->callUnderWay = callUnderWay;
        const QString tag = callUnderWay ? QStringLiteral("g-call") : QStringLiteral("g-idle");
        receiver.handle(push("game_room_invite", tag), Entry::deliveredInBackground);
        EXPECT_EQ(seams, callUnderWay ? QStringList{"game_room_invite"} : QStringList());
        receiver.handle(push("game_room_invite", tag), Entry::opened);
        EXPECT_EQ(seams, QStringList{"game_room_invite"});
    }
}

// A push whose contents are still on their way when the person logs out belongs to the old account: when they
// arrive, after the logout or after someone else has logged in, nothing is stored, counted or opened.
TEST_F(PushRouting, ContentsArrivingAfterLogoutAreDropped)
{
    const QString post = QString(R"({"post":{"id":9,"author":%1},"comment":{"id":2,"author":%1}})").arg(adaJson);
    TestServer::Reply late{200, QStringLiteral(R"({"result":1000,"data":%1})").arg(post).toUtf8()};
    late.held = true;
    server.on("/push/item", late);
    int n = 0;
    for (const bool nextAccount : {false, true}) {
        receiver.session = true;
        receiver.shown.clear();
        server.clearRequests();
        std::optional<PushNotificationsReceivable::FetchResult> result;
        receiver.handle(push("notify__feed_comment_mypost", QStringLiteral("late-%1").arg(++n), ""),
                        PushNotificationsReceivable::Entry::received, [&](auto r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return !server.requests("/push/item").isEmpty(); }));
        receiver.session = false;
        (void)Store::current().removeAllObjects();
        Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::logout());
        receiver.session = nextAccount;
        server.release("/push/item");
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, PushNotificationsReceivable::FetchResult::noData) << nextAccount;
        EXPECT_TRUE(Store::Notification::list().isEmpty()) << nextAccount;
        EXPECT_FALSE(Store::current().object<QList<Notification>>(CachingKey::notifications())) << nextAccount;
        EXPECT_TRUE(receiver.shown.isEmpty()) << nextAccount;
    }
}

// A notice opened while its contents are still being fetched opens once they have arrived.
TEST_F(PushRouting, NoticeOpenedBeforeItsContentsArriveOpensThen)
{
    const QString post = QString(R"({"post":{"id":9,"author":%1},"comment":{"id":2,"author":%1}})").arg(adaJson);
    TestServer::Reply contents{200, QStringLiteral(R"({"result":1000,"data":%1})").arg(post).toUtf8()};
    contents.held = true;
    server.on("/push/item", contents);
    const QVariantMap payload = push("notify__feed_comment_mypost", "early-1", "");
    receiver.handle(payload, PushNotificationsReceivable::Entry::deliveredInBackground);
    receiver.handle(payload, PushNotificationsReceivable::Entry::opened);
    EXPECT_TRUE(receiver.shown.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/push/item").isEmpty(); }));
    settle();
    EXPECT_TRUE(receiver.shown.isEmpty());
    server.release("/push/item");
    EXPECT_TRUE(waitUntil([&] { return !receiver.shown.isEmpty(); }, std::chrono::seconds(5)))
        << "the opening was lost";
    EXPECT_EQ(receiver.shown, QStringList{"PostDetail post 9 comment 2"});
    EXPECT_EQ(Store::Notification::list().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !server.requests("/notification/opened").isEmpty(); }));
}

// Two announcements of new posts with the same text came while the app was not in use: the notice the person opens
// opens its post; only a repeat arriving while the app is in use is dropped as a duplicate.
TEST_F(PushRouting, AnOpenedNoticeIsNoDuplicate)
{
    const QString newPosts = QString(R"({"post":{"id":4,"author":%1}})").arg(adaJson);
    for (const QString &opened : {QStringLiteral("rep-1"), QStringLiteral("rep-2")}) {
        PushNotificationsReceivable::forgetHandledTags();
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        receiver.shown.clear();
        for (const QString &tag : {QStringLiteral("rep-1"), QStringLiteral("rep-2")})
            receiver.handle(push("notify__feed_post_added", tag, newPosts),
                            PushNotificationsReceivable::Entry::deliveredInBackground);
        receiver.handle(push("notify__feed_post_added", opened, newPosts), PushNotificationsReceivable::Entry::opened);
        EXPECT_EQ(receiver.shown, QStringList{"PostDetail post 4 comment "}) << opened.toStdString();
    }
    // Opened while the app is in use, it opens without asking again.
    receiver.shown.clear();
    receiver.active = true;
    receiver.handle(push("notify__feed_post_added", "rep-3", newPosts),
                    PushNotificationsReceivable::Entry::deliveredInBackground);
    receiver.handle(push("notify__feed_post_added", "rep-3", newPosts), PushNotificationsReceivable::Entry::opened);
    EXPECT_EQ(receiver.shown, QStringList{"PostDetail post 4 comment "});
}

// A newly joined contact is not stored yet: the contacts are reloaded, and the contact opens (or is offered) only
// when the reload knows them; a failed reload or one without them opens nothing.
TEST_F(PushRouting, NewContactOpensOnceTheReloadKnowsThem)
{
    QStringList posted;
    QObject observer;
    Account::observe(&observer, [&](Account &account) {
        QObject::connect(&account.contacts(), &ContactsLoader::loaded, &observer, [&] { posted << "loaded"; });
    });
    const QString invitee = R"({"invite":{"invitee":{"id":8,"firstname":"Ola","lastname":"Berg"}}})";
    const QByteArray withOla = R"({"result":1000,"contacts":[{"id":8,"firstname":"Ola","lastname":"Berg"}]})";
    const QByteArray withoutOla = R"({"result":1000,"contacts":[{"id":5,"firstname":"Ada","lastname":"Lind"}]})";
    struct Case {
        TestServer::Reply contacts;
        bool active;
        QStringList shown;
        QStringList posted;
    };
    const QList<Case> cases = {
        {{200, withOla}, false, {"ContactDetail 8"}, {"loaded"}},
        {{200, withOla}, true, {"alert New Contact!: Ola Berg is now contacts with you."}, {"loaded"}},
        {{200, withoutOla}, false, {}, {"loaded"}},
        {{500, "{}"}, false, {}, {}},
        {{200, R"({"result":1001})"}, false, {}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        Store::User::setList({});
        server.on("/user/contacts_with_weather", c.contacts);
        server.clearRequests();
        receiver.shown.clear();
        receiver.active = c.active;
        posted.clear();
        receiver.handle(push("notify__contacts_new_invite", QStringLiteral("c-%1").arg(++n), invitee));
        ASSERT_TRUE(waitUntil([&] { return !server.requests("/user/contacts_with_weather").isEmpty(); }));
        waitUntil([&] { return !receiver.shown.isEmpty(); }, std::chrono::milliseconds(c.shown.isEmpty() ? 200 : 5000));
        EXPECT_EQ(receiver.shown, c.shown) << n;
        EXPECT_EQ(posted, c.posted) << n;
    }
    // A contact already stored opens at once, without a reload.
    server.on("/user/contacts_with_weather", TestServer::Reply{200, withoutOla});
    receiver.handle(push("notify__contacts_new_invite", "c-store", invitee));
    ASSERT_TRUE(waitUntil([] { return Store::User::from(5) != nullptr; }));
    server.clearRequests();
    receiver.shown.clear();
    receiver.active = false;
    receiver.handle(push("notify__contacts_new_invite", "c-known", R"({"invite":{"invitee":{"id":5}}})"));
    EXPECT_EQ(receiver.shown, QStringList{"ContactDetail 5"});
    EXPECT_TRUE(server.requests("/user/contacts_with_weather").isEmpty());
}

// An invitee finished signing up: the feed refreshes at once, the contacts are reloaded and stored, and the
// contacts screens refresh after the reload, also when it failed; also when the push came while the app was not in
// use, without waiting for its notice to be opened.
TEST_F(PushRouting, InviteRegisteredReloadsContactsThenRefreshes)
{
    QStringList posted;
    auto &center = Platform::NotificationCenter::defaultCenter();
    QObject observer;
    Account::observe(&observer, [&](Account &account) {
        QObject::connect(&account.contacts(), &ContactsLoader::loaded, &observer, [&] { posted << "loaded"; });
    });
    const auto t2 = center.addObserver(NotificationNameExt::refreshContacts(), [&](auto &) { posted << "refresh"; });
    const auto t3 = center.addObserver(NotificationNameExt::refreshFeed(), [&](auto &) { posted << "feed"; });
    using Entry = PushNotificationsReceivable::Entry;
    for (const Entry entry : {Entry::received, Entry::deliveredInBackground}) {
        for (const bool succeeds : {true, false}) {
            SCOPED_TRACE(testing::Message() << "entry " << int(entry) << ", reload succeeds " << succeeds);
            Store::User::setList({});
            posted.clear();
            server.on("/user/contacts_with_weather",
                      succeeds ? TestServer::Reply{200, R"({"result":1000,"contacts":[{"id":8,"firstname":"Ola"}]})"}
                               : TestServer::Reply{500, "{}"});
            receiver.handle(push("invite_register_completed", QStringLiteral("r-%1-%2").arg(int(entry)).arg(succeeds)),
                            entry);
            EXPECT_EQ(posted, QStringList{"feed"}) << "the contacts screens wait for the reload";
            ASSERT_TRUE(waitUntil([&] { return posted.contains("refresh"); }));
            EXPECT_EQ(posted, succeeds ? QStringList({"feed", "loaded", "refresh"}) : QStringList({"feed", "refresh"}));
            EXPECT_EQ(Store::User::list().size(), succeeds ? 1 : 0);
        }
    }
    center.removeObserver(t2);
    center.removeObserver(t3);
}

// A contact a push names opens for the account logged in: the receiver follows each account as it is made, and once
// the account has ended with nobody logged in after it, a View chosen late opens nothing.
TEST_F(PushRouting, AContactOpensForTheAccountLoggedInAndForNoneAfterIt)
{
    const auto pages = std::make_shared<ContactPagesByAccount>();
    const auto realPages = AppFeatures::shared().contactPage;
    AppFeatures::shared().contactPage = pages;
    Store::User::setList({JSONDecoder::apiDecoder().decode<UserPtr>(adaJson.toUtf8()).value()});
    const QString known = R"({"invite":{"invitee":{"id":5}}})";
    ContactOpeningReceiver opening;

    Account *first = Account::current();
    ASSERT_TRUE(first);
    opening.handle(push("notify__contacts_new_invite", "acc-1", known));
    ASSERT_TRUE(opening.pendingView);
    opening.pendingView();
    EXPECT_EQ(pages->openedFor, QList<Account *>{first});

    opening.handle(push("notify__contacts_new_invite", "acc-2", known));
    const auto lateView = opening.pendingView;
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::logout());
    ASSERT_FALSE(Account::current());
    lateView();
    EXPECT_EQ(pages->openedFor, QList<Account *>{first}) << "nobody is logged in";

    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-new"); });
    Account *next = Account::current();
    ASSERT_TRUE(next);
    opening.handle(push("notify__contacts_new_invite", "acc-3", known));
    ASSERT_TRUE(opening.pendingView);
    opening.pendingView();
    ASSERT_EQ(pages->openedFor.size(), 2);
    EXPECT_EQ(pages->openedFor.last(), next);
    AppFeatures::shared().contactPage = realPages;
}
