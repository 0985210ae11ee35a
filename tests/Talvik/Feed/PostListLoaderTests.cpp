#include "Core/Extension/Date/DateExt.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Feed/StorePost.h"
#include "tests/support/APITest.h"
#include "tests/support/Ids.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QDateTime t0(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

QString cursor(int hoursBack)
{
    return DateExt::apiString(t0.addSecs(-3600 * hoursBack));
}

// A page of posts with the ids and the next cursor (none: null).
QByteArray page(QList<int> ids, std::optional<int> next)
{
    QJsonArray posts;
    for (int id : ids)
        posts.append(QJsonObject{{"id", id},
                                 {"text", "p"},
                                 {"author_id", 7},
                                 {"posted", "2024-05-01T10:00:00"},
                                 {"comments_allowed", true},
                                 {"comments_total", 0},
                                 {"media", QJsonObject{{"id", id}, {"media_key", "k"}, {"type", "image/jpeg"}}},
                                 {"comments", QJsonArray()}});
    const QJsonValue before = next ? QJsonValue(cursor(*next) + "+00:00") : QJsonValue();
    return QJsonDocument(
               QJsonObject{
                   {"result", 1000},
                   {"paging", QJsonObject{{"next", QJsonObject{{"before", before}}}, {"limit", 20}, {"order", "desc"}}},
                   {"users", QJsonArray{QJsonObject{{"id", 7}}}},
                   {"posts", posts}})
        .toJson();
}

class PostListLoading : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Post::clearMemory();
    }

    // Serves the pages by the request's "before" ("" for the first page).
    void serve(QMap<QString, TestServer::Reply> pages)
    {
        server.on("/feed/recent", [pages](const TestServer::Request &r) {
            return pages.value(r.field("before"), TestServer::Reply{200, R"({"result":7000})"});
        });
    }

    // Loads and waits for the reply; the completion's answer, none when the reply was dropped.
    std::optional<bool> load(PostListLoader &loader, std::optional<QDateTime> before)
    {
        std::optional<bool> answer;
        EXPECT_TRUE(loader.reload(before, nullptr, [&](bool ok) { answer = ok; }));
        waitUntil([&] { return !loader.isLoading(); });
        return answer;
    }

    PostListLoader feed{{std::nullopt, true}};
};

} // namespace

// First page, older pages, then the end: by a repeated cursor or by none. Only the first page is cached and no
// post is listed twice.
TEST_F(PostListLoading, PagesUntilTheCursorRepeatsOrIsMissing)
{
    struct Case {
        const char *name;
        QMap<QString, TestServer::Reply> pages;
        int olderPages;
        QList<qint64> listed;
        QList<qint64> cached;
    };
    const QList<Case> cases = {
        {"repeated cursor",
         {{"", {200, page({1, 2}, 1)}}, {cursor(1), {200, page({3, 4}, 2)}}, {cursor(2), {200, page({5}, 2)}}},
         2,
         {1, 2, 3, 4, 5},
         {1, 2}},
        {"no cursor on an older page",
         {{"", {200, page({1, 2}, 1)}}, {cursor(1), {200, page({3, 2}, std::nullopt)}}},
         1,
         {1, 2, 3},
         {1, 2}},
        {"no cursor on the first page", {{"", {200, page({1}, std::nullopt)}}}, 0, {1}, {1}},
        {"a post repeated within a page",
         {{"", {200, page({1, 2, 1}, 1)}}, {cursor(1), {200, page({3, 3, 4}, std::nullopt)}}},
         1,
         {1, 2, 3, 4},
         {1, 2}},
    };
    for (const Case &c : cases) {
        serve(c.pages);
        PostListLoader loader({std::nullopt, true});
        EXPECT_EQ(load(loader, std::nullopt), true) << c.name;
        int older = 0;
        while (loader.canLoadMore() && older < 5) {
            EXPECT_EQ(load(loader, loader.paging->last()), true) << c.name;
            ++older;
        }
        EXPECT_EQ(older, c.olderPages) << c.name;
        EXPECT_EQ(ids(loader.posts), c.listed) << c.name;
        EXPECT_EQ(ids(Store::Post::recentPosts()), c.cached) << c.name;
    }
}

// One request per list: an older page waits for the running load; a refresh wins over a slow older page.
TEST_F(PostListLoading, ARefreshDropsTheReplyOfAnOlderLoad)
{
    NetworkLog log;
    TestServer::Reply older{200, page({3}, 2)};
    older.held = true;
    serve({{"", {200, page({1, 2}, 1)}}, {cursor(1), older}});
    ASSERT_EQ(load(feed, std::nullopt), true);

    QStringList answers;
    ASSERT_TRUE(feed.reload(feed.paging->last(), nullptr, [&](bool) { answers << "older"; }));
    EXPECT_FALSE(feed.reload(feed.paging->last(), nullptr, [&](bool) { answers << "again"; }));
    EXPECT_FALSE(feed.canLoadMore());
    serve({{"", {200, page({9, 1}, 1)}}, {cursor(1), older}});
    ASSERT_TRUE(feed.reload(std::nullopt, nullptr, [&](bool) { answers << "first"; }));
    ASSERT_TRUE(server.waitForRequests(3));
    waitUntil([&] { return server.requests("/feed/recent").size() == 3 && !feed.isLoading(); });
    // The older page's late reply too, held until the refresh was in.
    server.release("/feed/recent");
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/feed/recent"), 3));
    settle();
    EXPECT_EQ(answers, QStringList{"first"});
    EXPECT_EQ(ids(feed.posts), (QList<qint64>{9, 1}));
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{9, 1}));
}

// A reply for a session that ended (logout) or changed is dropped and never cached; a refused page leaves all.
TEST_F(PostListLoading, RepliesForAnotherSessionAndFailuresChangeNothing)
{
    NetworkLog log;
    TestServer::Reply late{200, page({1, 2}, 1)};
    late.held = true;
    serve({{"", late}});
    qsizetype replies = 0;
    for (std::optional<QString> next : {std::optional<QString>(), std::optional<QString>("other-session")}) {
        std::optional<bool> answer;
        ASSERT_TRUE(feed.reload(std::nullopt, nullptr, [&](bool ok) { answer = ok; }));
        ASSERT_TRUE(server.waitForRequests(1));
        // The account logs out, and another may log in; then the reply comes.
        Account::end();
        APIEnvironment::setSessionTokenSource([next] { return next; });
        server.release("/feed/recent");
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/feed/recent"), ++replies));
        settle();
        EXPECT_TRUE(waitUntil([&] { return !feed.isLoading(); }));
        EXPECT_EQ(answer, std::nullopt);
        EXPECT_TRUE(feed.posts.isEmpty());
        EXPECT_TRUE(Store::Post::recentPosts().isEmpty());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        server.clearRequests();
    }

    // reset() after logout drops what runs even when the token is the same again.
    ASSERT_TRUE(feed.reload(std::nullopt, nullptr, {}));
    feed.reset();
    ASSERT_TRUE(server.waitForRequests(1));
    server.release("/feed/recent");
    // Its reply, after the two above.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/feed/recent"), 3));
    settle();
    EXPECT_TRUE(feed.posts.isEmpty());
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty());

    serve({{"", {200, page({1, 2}, 1)}}});
    ASSERT_EQ(load(feed, std::nullopt), true);
    const auto paging = feed.paging;
    server.on("/feed/recent", TestServer::Reply{200, R"({"result":7000})"});
    EXPECT_EQ(load(feed, paging->last()), false);
    server.on("/feed/recent", TestServer::Reply{200, R"({"result":1000,"posts":[]})"});
    EXPECT_EQ(load(feed, std::nullopt), false);
    EXPECT_EQ(ids(feed.posts), (QList<qint64>{1, 2}));
    EXPECT_EQ(feed.paging, paging);
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{1, 2}));
}

// A post hidden or deleted while a page was on its way: the page was made before the server removed it, so it must
// not bring the post back into the list or the cache. A page asked for after the removal is taken as it comes.
TEST_F(PostListLoading, APostRemovedWhileAPageLoadsStaysRemoved)
{
    TestServer::Reply before{200, page({1, 2, 3}, 1)};
    before.held = true;
    serve({{"", before}});
    std::optional<bool> answer;
    ASSERT_TRUE(feed.reload(std::nullopt, nullptr, [&](bool ok) { answer = ok; }));
    ASSERT_TRUE(server.waitForRequests(1));
    Store::Post::remove(2);
    feed.remove(2);
    server.release("/feed/recent");
    ASSERT_TRUE(waitUntil([&] { return !feed.isLoading(); }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(ids(feed.posts), (QList<qint64>{1, 3}));
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{1, 3}));

    serve({{"", {200, page({1, 2, 3}, 1)}}});
    EXPECT_EQ(load(feed, std::nullopt), true);
    EXPECT_EQ(ids(feed.posts), (QList<qint64>{1, 2, 3}));
}

// A post changed elsewhere (a comment added) while a first page was on its way: the page holds the post as it was
// before, and must not undo the change in the list or the cache.
TEST_F(PostListLoading, APostUpdatedWhileAPageLoadsKeepsTheUpdate)
{
    serve({{"", {200, page({1, 2, 3}, 1)}}});
    ASSERT_EQ(load(feed, std::nullopt), true);
    TestServer::Reply before{200, page({1, 2, 3}, 1)};
    before.held = true;
    serve({{"", before}});
    ASSERT_TRUE(feed.reload(std::nullopt, nullptr, {}));
    ASSERT_TRUE(server.waitForRequests(2));
    Post changed = feed.posts.at(1);
    changed.summary = QStringLiteral("with my comment");
    changed.totalComments = 1;
    feed.update(changed);
    Store::Post::update(changed);
    server.release("/feed/recent");
    ASSERT_TRUE(waitUntil([&] { return !feed.isLoading(); }));
    ASSERT_EQ(ids(feed.posts), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(feed.posts.at(1).summary, QString("with my comment"));
    EXPECT_EQ(Store::Post::from(2)->summary, QString("with my comment"));
    EXPECT_EQ(Store::Post::from(1)->summary, QString("p"));
}
