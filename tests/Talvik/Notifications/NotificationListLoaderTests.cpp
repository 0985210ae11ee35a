#include "Core/Extension/Date/DateExt.h"
#include "Talvik/Notifications/NotificationListLoader.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using Outcome = NotificationListLoader::Outcome;

const QDateTime t0(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Notification n was created n hours before t0, so a higher id is older.
QDateTime created(int id)
{
    return t0.addSecs(-3600 * id);
}

QString cursor(int id)
{
    return DateExt::apiString(created(id));
}

QByteArray pageOfIds(const QList<int> &ids)
{
    QJsonArray notifications;
    for (int id : ids)
        notifications.append(QJsonObject{{"id", id},
                                         {"tag", QStringLiteral("t%1").arg(id)},
                                         {"is_opened", false},
                                         {"subject", "notify__feed_comment_mypost"},
                                         {"text", "fallback"},
                                         {"created", created(id).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))}});
    return QJsonDocument(QJsonObject{{"result", 1000}, {"notifications", notifications}, {"countUnread", 4}})
        .toJson(QJsonDocument::Compact);
}

QList<qint64> stored()
{
    QList<qint64> out;
    for (const Notification &n : Store::Notification::list())
        out << n.id;
    return out;
}

class NotificationListLoading : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Notification::clearMemory();
    }

    // Serves the pages by the request's "before" ("" for the first page).
    void serve(QMap<QString, TestServer::Reply> pages)
    {
        server.on("/notification/list", [pages](const TestServer::Request &r) {
            return pages.value(r.field("before"), TestServer::Reply{200, R"({"result":7000})"});
        });
    }

    // Loads and waits for the reply; the outcome, none when the reply was dropped.
    std::optional<Outcome> load(NotificationListLoader &loader, std::optional<QDateTime> before)
    {
        std::optional<Outcome> answer;
        EXPECT_TRUE(loader.reload(before, nullptr, [&](Outcome outcome) { answer = outcome; }));
        waitUntil([&] { return !loader.isLoading(); });
        return answer;
    }
};

} // namespace

// A first page replaces the stored list; older pages add what it lacks, each notification once; paging ends on an
// empty page or one with nothing new, and the cursor is the oldest notification the server sent.
TEST_F(NotificationListLoading, PagesMergeIntoTheStoredListUntilNothingNewComes)
{
    struct Case {
        const char *name;
        QList<int> storedBefore;
        QMap<QString, TestServer::Reply> pages;
        QList<Outcome> outcomes;
        QList<qint64> listed;
        std::optional<int> oldest;
    };
    const QList<Case> cases = {
        {"first page replaces what was stored",
         {9},
         {{"", {200, pageOfIds({1, 2})}}, {cursor(2), {200, pageOfIds({})}}},
         {Outcome::changed, Outcome::unchanged},
         {1, 2},
         2},
        {"older pages add only what is missing",
         {},
         {{"", {200, pageOfIds({1, 2})}},
          {cursor(2), {200, pageOfIds({2, 4, 3})}},
          {cursor(4), {200, pageOfIds({4, 3})}}},
         {Outcome::changed, Outcome::changed, Outcome::changed},
         {1, 2, 4, 3},
         4},
        {"an empty first page empties the list",
         {9},
         {{"", {200, pageOfIds({})}}},
         {Outcome::changed},
         {},
         std::nullopt},
        {"a refused page changes nothing", {9}, {}, {Outcome::failed}, {9}, std::nullopt},
    };
    for (const Case &c : cases) {
        QList<Notification> before;
        for (int id : c.storedBefore) {
            Notification n;
            n.id = id;
            n.created = created(id);
            before << n;
        }
        Store::Notification::setList(before);
        serve(c.pages);
        NotificationListLoader loader;
        QList<Outcome> outcomes;
        std::optional<Outcome> outcome = load(loader, std::nullopt);
        while (outcome && outcomes.size() < 5) {
            outcomes << *outcome;
            if (!loader.canLoadMore() || !loader.pageCursor())
                break;
            outcome = load(loader, loader.pageCursor());
        }
        EXPECT_EQ(outcomes, c.outcomes) << c.name;
        EXPECT_EQ(stored(), c.listed) << c.name;
        EXPECT_EQ(loader.canLoadMore(), c.outcomes.last() == Outcome::failed) << c.name << ": paging ends";
        EXPECT_EQ(loader.pageCursor(), c.oldest ? std::optional(created(*c.oldest)) : std::nullopt) << c.name;
        if (c.outcomes.first() == Outcome::changed) {
            EXPECT_EQ(Store::Notification::unreadCount(), 4) << c.name;
        }
    }
}

// One page at a time; a refresh wins over a slow older page, whose reply is dropped; a reply that comes after the
// loader has gone changes nothing.
TEST_F(NotificationListLoading, StaleRepliesAreDropped)
{
    TestServer::Reply older{200, pageOfIds({3})};
    older.held = true;
    serve({{"", {200, pageOfIds({1, 2})}}, {cursor(2), older}});
    NotificationListLoader loader;
    ASSERT_EQ(load(loader, std::nullopt), Outcome::changed);

    QStringList answers;
    ASSERT_TRUE(loader.reload(loader.pageCursor(), nullptr, [&](Outcome) { answers << "older"; }));
    EXPECT_FALSE(loader.reload(loader.pageCursor(), nullptr, [&](Outcome) { answers << "again"; }));
    EXPECT_FALSE(loader.canLoadMore());
    serve({{"", {200, pageOfIds({5, 1})}}, {cursor(2), older}});
    ASSERT_TRUE(loader.reload(std::nullopt, nullptr, [&](Outcome) { answers << "first"; }));
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(waitUntil([&] { return !loader.isLoading(); }));
    // The older page's reply, held until the refresh is in: the list must not take it when it comes.
    NetworkLog log;
    server.release("/notification/list");
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/notification/list"), 1));
    settle();
    EXPECT_EQ(answers, QStringList{"first"});
    EXPECT_EQ(stored(), (QList<qint64>{5, 1}));

    auto gone = std::make_unique<NotificationListLoader>();
    TestServer::Reply late{200, pageOfIds({7})};
    late.held = true;
    serve({{"", late}});
    bool called = false;
    ASSERT_TRUE(gone->reload(std::nullopt, nullptr, [&](Outcome) { called = true; }));
    ASSERT_TRUE(server.waitForRequests(4));
    gone.reset();
    server.release("/notification/list");
    EXPECT_FALSE(waitUntil([&] { return called || stored() != QList<qint64>{5, 1}; }, std::chrono::milliseconds(600)));
}

// A dismissal is marked at once; one the server refuses is marked back, also after the loader has gone, and only
// a living loader tells its screen.
TEST_F(NotificationListLoading, ARefusedDismissalComesBack)
{
    serve({{"", {200, pageOfIds({1, 2})}}});
    for (const bool loaderStays : {true, false}) {
        auto loader = std::make_unique<NotificationListLoader>();
        ASSERT_EQ(load(*loader, std::nullopt), Outcome::changed);
        server.on("/notification/dismissed", TestServer::Reply{500});
        bool told = false;
        loader->dismiss(1, [&] { told = true; });
        EXPECT_TRUE(Store::Notification::list().first().isOpened);
        if (!loaderStays)
            loader.reset();
        EXPECT_TRUE(waitUntil([] { return !Store::Notification::list().first().isOpened; }));
        if (loaderStays)
            EXPECT_TRUE(waitUntil([&] { return told; }));
        else
            EXPECT_FALSE(told);
    }
}
