#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/Talvik/Notifications/RecordedBadge.h"
#include "tests/support/APITest.h"
#include "tests/support/Ids.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

namespace {

Notification notice(qint64 id, std::optional<QString> tag = std::nullopt, bool opened = false)
{
    Notification n;
    n.id = id;
    n.tag = std::move(tag);
    n.isOpened = opened;
    n.subject = QStringLiteral("notify__feed_post_added");
    n.data = JSONObject{{"post", JSONObject{{"id", 100 + id}, {"author", JSONObject{{"id", 1}}}}}};
    return n;
}

class NotificationCache : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
        app = RecordedBadge::install(badges);
        updates = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::notificationsUpdate(), [this](const Platform::Notification &) { ++posted; });
        badges.clear();
        answerCount(0);
    }
    void TearDown() override
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(updates);
        AppFeatures::shared().notifications = app;
        APITest::TearDown();
    }

    // The server answers from its own thread: its route holds a copy of the reply, never the fixture's state.
    void answerCount(int count, bool held = false)
    {
        TestServer::Reply reply{
            200, QStringLiteral(R"({"result":1000,"notifications":[],"count_unread":%1})").arg(count).toUtf8()};
        reply.held = held;
        server.on("/notification/list", reply);
    }

    QList<qint64> badges;
    std::shared_ptr<NotificationsFeature> app;
    int posted = 0;
    Platform::NotificationCenter::ObserverToken updates;
};

} // namespace

TEST_F(NotificationCache, MarksInsertsAndTheCountFollowTheServer)
{
    Store::Notification::setList({notice(7), notice(8)});
    server.clearRequests();
    EXPECT_FALSE(Store::Notification::mark(99, true));
    EXPECT_TRUE(server.requests().isEmpty());

    answerCount(4);
    EXPECT_TRUE(Store::Notification::mark(7, true));
    ASSERT_TRUE(waitUntil([&] { return badges == QList<qint64>{4}; }));
    EXPECT_EQ(Store::Notification::unreadCount(), 4);
    EXPECT_EQ(posted, 1);
    Store::Notification::clearMemory();
    badges.clear();
    EXPECT_TRUE(Store::Notification::list().first().isOpened) << "the stored list agrees";

    Store::Notification::markNotifications(108, true);
    EXPECT_TRUE(Store::Notification::list()[1].isOpened);

    // A push delivered twice, or an entry the list already holds, is listed once.
    Store::Notification::insert(notice(8));
    Store::Notification::insert(notice(-1, "t1"));
    Store::Notification::insert(notice(-1, "t1"));
    EXPECT_EQ(ids(Store::Notification::list()), (QList<qint64>{7, 8, -1}));

    Store::Notification::markAll(false);
    for (const Notification &n : Store::Notification::list())
        EXPECT_FALSE(n.isOpened);

    // Setting the same count again still sets the badge and tells the screens.
    Store::Notification::setUnreadCount(5);
    Store::Notification::setUnreadCount(5);
    EXPECT_EQ(badges.mid(badges.size() - 2), (QList<qint64>{5, 5}));
    EXPECT_EQ(Store::current().object<QList<qint64>>(CachingKey::unreadCount()).value(), QList<qint64>{5});
}

TEST_F(NotificationCache, StaleCountRepliesAndLogoutLeaveNoOldCount)
{
    // The first request's answer, an old count, is held until the newer answer has come; the newer answer stands.
    NetworkLog log;
    answerCount(9, true);
    Store::Notification::loadUnreadCount();
    ASSERT_TRUE(server.waitForRequests(1));
    answerCount(2);
    Store::Notification::loadUnreadCount();
    ASSERT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    EXPECT_EQ(badges, QList<qint64>{2});
    server.release(QStringLiteral("/notification/list"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/list"), 2));
    settle();
    EXPECT_EQ(badges, QList<qint64>{2}) << "the late old count is dropped";

    // A failed request changes nothing.
    server.on("/notification/list", TestServer::Reply{500, "{}"});
    Store::Notification::loadUnreadCount();
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/list"), 3));
    settle();
    EXPECT_EQ(Store::Notification::unreadCount(), 2);

    // Logout: nothing of the previous account stays in memory, and the badge goes to 0.
    Store::Notification::setList({notice(1)});
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::logout());
    EXPECT_TRUE(Store::Notification::list().isEmpty());
    EXPECT_EQ(Store::Notification::unreadCount(), 0);
    EXPECT_EQ(badges.last(), 0);
}

// After a login the app loads the newest notices and their count, so the bell shows the new account's count at once.
TEST_F(NotificationCache, LoginLoadsTheNoticesAndTheCount)
{
    server.on("/notification/list",
              TestServer::Reply{200, R"({"result":1000,"count_unread":2,"notifications":[)"
                                     R"({"id":1,"is_opened":false,"subject":"notify__feed_comment_mypost","text":"a",)"
                                     R"("created":"2026-12-01T10:00:00.000000+00:00"},)"
                                     R"({"id":2,"is_opened":false,"subject":"notify__contacts_birthdays","text":"b",)"
                                     R"("created":"2026-12-01T09:00:00.000000+00:00"}]})"});
    ASSERT_TRUE(AppFeatures::shared().notifications) << "the login loads nothing";
    AppFeatures::shared().notifications->loadNotifications();
    ASSERT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    EXPECT_EQ(badges.last(), 2);
    EXPECT_EQ(ids(Store::Notification::list()), (QList<qint64>{1, 2}));
}

// The login's list load and the counts asked for around it answer in either order: the list is never lost to a count,
// and the count shown is that of the request sent last.
TEST_F(NotificationCache, CountsAroundTheLoginsListLoadKeepTheListAndTheNewestCount)
{
    const auto page = [](int countUnread, bool held) {
        TestServer::Reply reply{200,
                                QStringLiteral(R"({"result":1000,"count_unread":%1,"notifications":[)"
                                               R"({"id":1,"is_opened":false,"subject":"notify__feed_comment_mypost",)"
                                               R"("text":"a","created":"2026-12-01T10:00:00.000000+00:00"}]})")
                                    .arg(countUnread)
                                    .toUtf8()};
        reply.held = held;
        return reply;
    };
    const struct {
        const char *name;
        bool countFirst; // the count is asked for before the list, and answers last
    } cases[] = {{"a count asked after the list overtakes it", false},
                 {"a count asked before the list answers after it", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Store::Notification::clearMemory();
        Store::Notification::setList({});
        server.clearRequests();
        badges.clear();
        NetworkLog log;
        // The first request's reply is held: the second one's reply overtakes it.
        server.on("/notification/list", page(c.countFirst ? 7 : 1, true));
        if (c.countFirst)
            Store::Notification::loadUnreadCount();
        else
            AppFeatures::shared().notifications->loadNotifications();
        ASSERT_TRUE(server.waitForRequests(1));
        server.on("/notification/list", page(c.countFirst ? 1 : 3, false));
        if (c.countFirst)
            AppFeatures::shared().notifications->loadNotifications();
        else
            Store::Notification::loadUnreadCount();
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/list"), 1));
        server.release(QStringLiteral("/notification/list"));
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/list"), 2));
        settle();
        EXPECT_EQ(ids(Store::Notification::list()), QList<qint64>{1}) << "the list arrived";
        EXPECT_EQ(Store::Notification::unreadCount(), c.countFirst ? 1 : 3) << "the count of the request sent last";
        EXPECT_EQ(badges.last(), Store::Notification::unreadCount());
    }
}

// The bell counts what the list can show as New: the server counts unread notices of every kind, and those of kinds
// the list never shows (new posts, daily activity, marketing) would keep the bell above the list's count for good.
// Unread notices beyond the page are the server's to count.
TEST_F(NotificationCache, TheBellCountsWhatTheListShowsAsNew)
{
    const auto reply = [](int countUnread) {
        QStringList entries;
        const struct {
            const char *subject;
            bool opened;
        } notices[] = {
            {"notify__feed_comment_mypost", false},    {"notify__feed_comment_sibling", false},
            {"notify__feed_comment_bygrandma", false}, {"notify__contacts_birthdays", false},
            {"notify__contacts_new_invite", true},     {"notify__feed_post_bygrandma", false},
            {"notify__tidewell_update", false},        {"notify__feed_post_added", true},
        };
        int id = 0;
        for (const auto &n : notices)
            entries << QStringLiteral(R"({"id":%1,"is_opened":%2,"subject":"%3","text":"t",)"
                                      R"("created":"2026-12-01T10:00:00.000000+00:00"})")
                           .arg(++id)
                           .arg(n.opened ? "true" : "false")
                           .arg(QLatin1String(n.subject));
        return QStringLiteral(R"({"result":1000,"count_unread":%1,"notifications":[%2]})")
            .arg(countUnread)
            .arg(entries.join(','))
            .toUtf8();
    };
    server.on("/notification/list", TestServer::Reply{200, reply(6)});
    AppFeatures::shared().notifications->loadNotifications();
    ASSERT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    qsizetype listedNew = 0;
    for (const Notification &n :
         Notification::filter(Store::Notification::list(), NotificationsTableViewController::subjectWhitelist()))
        listedNew += n.isOpened ? 0 : 1;
    EXPECT_EQ(listedNew, 4);
    EXPECT_EQ(badges.last(), listedNew);
    EXPECT_EQ(Store::Notification::unreadCount(), listedNew);

    server.on("/notification/list", TestServer::Reply{200, reply(150)});
    badges.clear();
    Store::Notification::loadUnreadCount();
    ASSERT_TRUE(waitUntil([&] { return !badges.isEmpty(); }));
    EXPECT_EQ(badges.last(), 148) << "the two unread notices the list never shows are left out";
}
