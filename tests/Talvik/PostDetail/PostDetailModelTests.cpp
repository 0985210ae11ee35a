#include "Core/API/Coding/JSONCoding.h"
#include "Core/Extension/Date/DateExt.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Feed/PostNotificationNames.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/PostDetailModel.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "tests/support/APITest.h"
#include "tests/support/Waiting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using Outcome = PostDetailModel::Outcome;

constexpr qint64 me = 7;

// Comment n was posted n minutes after ten o'clock, so a higher id is newer.
QDateTime postedAt(int id)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addSecs(60 * id);
}

QString posted(int id)
{
    return postedAt(id).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// The older-comments request's "before" for comment n.
QString cursor(int id)
{
    return DateExt::apiString(postedAt(id));
}

QJsonObject comment(int id, const QString &text = QStringLiteral("c"), qint64 author = 8)
{
    return QJsonObject{{"id", id}, {"text", text}, {"author_id", author}, {"posted", posted(id)}};
}

// The post with its comments, oldest first; `lastText` makes the newest one the person's own, with that text. The
// server sends them newest first.
QJsonObject post(const QList<int> &comments, const QString &lastText = QString())
{
    QJsonArray list;
    for (auto id = comments.crbegin(); id != comments.crend(); ++id) {
        const bool mine = id == comments.crbegin() && !lastText.isEmpty();
        list.append(comment(*id, mine ? lastText : QStringLiteral("c"), mine ? me : 8));
    }
    return QJsonObject{{"id", 1},
                       {"text", "p"},
                       {"author_id", 8},
                       {"posted", "2024-05-01T09:00:00"},
                       {"comments_allowed", true},
                       {"comments_total", comments.size()},
                       {"media", QJsonObject{{"id", 1}, {"media_key", "k"}, {"type", "image/jpeg"}}},
                       {"comments", list}};
}

QByteArray json(QJsonObject object)
{
    object.insert("result", 1000);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray item(const QList<int> &comments, const QString &lastText = QString())
{
    return json(
        {{"users", QJsonArray{QJsonObject{{"id", 8}}, QJsonObject{{"id", me}}}}, {"post", post(comments, lastText)}});
}

// A page of older comments, newest first as the server sends it, and the next cursor (none: null).
QByteArray commentsPage(const QList<int> &ids, std::optional<int> next, int total)
{
    QJsonArray list;
    for (auto id = ids.crbegin(); id != ids.crend(); ++id)
        list.append(comment(*id));
    const QJsonValue before = next ? QJsonValue(posted(*next)) : QJsonValue();
    const QJsonObject paging{{"next", QJsonObject{{"before", before}}}, {"limit", 20}, {"order", "desc"}};
    return json({{"comments_total", total},
                 {"paging", paging},
                 {"users", QJsonArray{QJsonObject{{"id", 8}}}},
                 {"comments", list}});
}

Post decoded(const QList<int> &comments)
{
    return JSONDecoder::apiDecoder().decode<FeedItemResponse>(item(comments)).value().post;
}

QList<qint64> ids(const std::optional<Post> &post)
{
    QList<qint64> out;
    if (post)
        for (const Comment &c : post->comments)
            out << c.id;
    return out;
}

class PostDetailModelTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Post::clearMemory();
        Store::User::setCurrent(JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":7})")).value());
    }
    void TearDown() override
    {
        Store::User::setCurrent(nullptr);
        APITest::TearDown();
    }

    // Runs the call and waits for its completion.
    Outcome await(const std::function<void(PostDetailModel::Completion)> &call)
    {
        std::optional<Outcome> outcome;
        call([&](const Outcome &o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome{});
    }
};

} // namespace

// A fetch brings the latest comments; the older ones already shown stay in front, and one shown among the latest
// that the fetch no longer has is gone.
TEST_F(PostDetailModelTest, AFetchKeepsTheOlderCommentsShown)
{
    struct Case {
        const char *name;
        std::optional<QList<int>> shown;
        QList<int> latest;
        QList<qint64> after;
    };
    const QList<Case> cases = {
        {"older comments stay in front", QList<int>{1, 2, 3}, {3, 4}, {1, 2, 3, 4}},
        {"a deleted newer comment goes", QList<int>{1, 5}, {3, 4}, {1, 3, 4}},
        {"no latest comments keep all shown", QList<int>{1, 2}, {}, {1, 2}},
        {"nothing shown before", std::nullopt, {3, 4}, {3, 4}},
    };
    for (const Case &c : cases) {
        server.on("/feed/item", TestServer::Reply{200, item(c.latest)});
        PostDetailModel model;
        model.open(1, c.shown ? std::optional(decoded(*c.shown)) : std::nullopt);
        EXPECT_TRUE(await([&](auto done) { model.fetch(done); }).succeeded) << c.name;
        EXPECT_EQ(ids(model.post), c.after) << c.name;
    }
    server.on("/feed/item", TestServer::Reply{200, R"({"result":7000})"});
    PostDetailModel model;
    model.open(1, decoded({1}));
    const Outcome refused = await([&](auto done) { model.fetch(done); });
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.code, 7000);
    EXPECT_EQ(ids(model.post), QList<qint64>{1});
}

// Older comments a page at a time in front of those shown, none twice; the end comes with a page without a cursor
// or without comments, and no page is asked for while one is on its way.
TEST_F(PostDetailModelTest, PreviousCommentsPageUntilTheEnd)
{
    struct Case {
        const char *name;
        QMap<QString, TestServer::Reply> pages;
        QList<qint64> after;
        int requests;
    };
    const QList<Case> cases = {
        {"pages until no cursor",
         {{cursor(5), {200, commentsPage({3, 4, 5}, 3, 9)}}, {cursor(3), {200, commentsPage({1, 2}, std::nullopt, 9)}}},
         {1, 2, 3, 4, 5, 6},
         2},
        {"an empty page ends", {{cursor(5), {200, commentsPage({}, 2, 2)}}}, {5, 6}, 1},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        server.on("/feed/comments", [pages = c.pages](const TestServer::Request &r) {
            return pages.value(r.field("before"), TestServer::Reply{200, R"({"result":7000})"});
        });
        PostDetailModel model;
        model.open(1, decoded({5, 6}));
        while (model.canLoadMoreComments() && server.requests("/feed/comments").size() < 5) {
            std::optional<Outcome> outcome;
            ASSERT_TRUE(model.loadPreviousComments(nullptr, [&](const Outcome &o) { outcome = o; })) << c.name;
            EXPECT_FALSE(model.loadPreviousComments(nullptr, {})) << c.name << ": one page at a time";
            ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); })) << c.name;
            EXPECT_TRUE(outcome->succeeded) << c.name;
        }
        EXPECT_EQ(ids(model.post), c.after) << c.name;
        EXPECT_EQ(server.requests("/feed/comments").size(), c.requests) << c.name;
    }
}

// A comment whose reply could not be read may be on the post: sent again, the post's latest comments are looked at
// first and it is taken as posted when they show it. A refused one is sent again as it is.
TEST_F(PostDetailModelTest, ALostCommentIsRecoveredBeforeItIsSentAgain)
{
    struct Case {
        const char *name;
        TestServer::Reply firstTry;
        QByteArray latest;
        std::optional<qint64> code;
        int submits;
    };
    const QList<Case> cases = {
        {"unreadable reply, the post shows it", {200, R"({"result":1000})"}, item({5, 9}, "hello"), std::nullopt, 1},
        {"unreadable reply, the post lacks it", {200, R"({"result":1000})"}, item({5, 9}), std::nullopt, 2},
        {"refused", {200, R"({"result":7000})"}, item({5, 9}, "hello"), 7000, 2},
    };
    const QByteArray accepted = json({{"comment", comment(10, "hello", me)}});
    for (const Case &c : cases) {
        server.clearRequests();
        server.on("/feed/submit_comment", c.firstTry);
        server.on("/feed/item", TestServer::Reply{200, c.latest});
        PostDetailModel model;
        model.open(1, decoded({5}));
        const Outcome first = await([&](auto done) { model.sendComment(QStringLiteral("hello"), done); });
        EXPECT_FALSE(first.succeeded) << c.name;
        EXPECT_EQ(first.code, c.code) << c.name;

        server.on("/feed/submit_comment", TestServer::Reply{200, accepted});
        const Outcome again = await([&](auto done) { model.sendComment(QStringLiteral("hello"), done); });
        EXPECT_TRUE(again.succeeded) << c.name;
        EXPECT_EQ(server.requests("/feed/submit_comment").size(), c.submits) << c.name;
        EXPECT_EQ(server.requests("/feed/item").size(), c.code ? 0 : 1) << c.name;
        ASSERT_TRUE(model.post) << c.name;
        EXPECT_EQ(model.post->comments.last().text, QStringLiteral("hello")) << c.name;
        EXPECT_EQ(model.post->comments.size(), 2) << c.name << ": posted once";
    }
}

// Replies that come after the model has gone reach no screen; a posted comment still reaches the feed.
TEST_F(PostDetailModelTest, RepliesAfterTheModelHasGone)
{
    TestServer::Reply fetched{200, item({1})};
    fetched.held = true;
    server.on("/feed/item", fetched);
    TestServer::Reply posted{200, json({{"comment", comment(10, "hello", me)}})};
    posted.held = true;
    server.on("/feed/submit_comment", posted);
    std::optional<Post> announced;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::postUpdated(), [&](const Platform::Notification &n) {
            if (const auto *p = std::any_cast<Post>(&n.object))
                announced = *p;
        });
    bool called = false;
    auto model = std::make_unique<PostDetailModel>();
    model->open(1, decoded({5}));
    model->fetch([&](const Outcome &) { called = true; });
    model->sendComment(QStringLiteral("hello"), [&](const Outcome &) { called = true; });
    ASSERT_TRUE(server.waitForRequests(2));
    model.reset();
    server.release("/feed/item");
    server.release("/feed/submit_comment");
    EXPECT_TRUE(waitUntil([&] { return announced.has_value(); }));
    Platform::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_FALSE(called);
    ASSERT_TRUE(announced);
    EXPECT_EQ(ids(announced), (QList<qint64>{5, 10}));
}
