/*
 * Checks the feed calls from both ends: the requests the app sends, the replies it decodes, and
 * the photo fetched for sharing a post. The request and photo tests run against a test server that
 * records what it receives, so each one clears or filters that record before reading it. The
 * decoding tests need no server: they hand JSON literals straight to JSONDecoder and look at the
 * resulting pages, posts and comments. Requests are asynchronous, so every look at the server's
 * record or at a fetched image comes after a wait.
 */
#include "Core/API/TargetType/FeedAPI.h"
#include "Talvik/Feed/PostShareable.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <QBuffer>

#include <algorithm>

namespace {

class FeedEndpoints : public APITest { };

using Form = QList<std::pair<QString, QString>>;

} // namespace

// Each case on the wire: path and the whole form; absent optionals never reach it, limits are the case's own.
TEST_F(FeedEndpoints, TargetsOnTheWire)
{
    // The milliseconds are not zero, so a fraction dropped on the way would show. The expected
    // text has six fraction digits, 250 padded to 250000, and no zone suffix.
    const QDateTime before(QDate(2024, 5, 1), QTime(10, 30, 15, 250), Qt::UTC);
    const QString beforeText = QStringLiteral("2024-05-01T10:30:15.250000");
    struct Case {
        FeedAPI target;
        QString path;
        // Written in order of field name, because the sent form is sorted before the two are
        // compared.
        Form form;
    };
    // An absent optional and an empty value differ: submitPosts without a target sends no target
    // field, while an empty text is still sent as text and an empty list of posts as []. The text
    // "hi & +" proves the escaping, since a bare & would split the field and a bare + would read
    // as a space.
    const QList<Case> cases = {
        {FeedAPI::recent(), "/feed/recent", {{"limit", "20"}}},
        {FeedAPI::recent(before, 7), "/feed/recent", {{"author_id", "7"}, {"before", beforeText}, {"limit", "20"}}},
        {FeedAPI::comments(5), "/feed/comments", {{"limit", "20"}, {"post_id", "5"}}},
        {FeedAPI::comments(5, before), "/feed/comments", {{"before", beforeText}, {"limit", "20"}, {"post_id", "5"}}},
        {FeedAPI::item(5), "/feed/item", {{"limit", "10"}, {"post_id", "5"}}},
        {FeedAPI::hide(5), "/feed/hide", {{"post_id", "5"}}},
        {FeedAPI::delete_(5), "/feed/delete", {{"post_id", "5"}}},
        {FeedAPI::submitComment(5, "hi & +"), "/feed/submit_comment", {{"post_id", "5"}, {"text", "hi & +"}}},
        {FeedAPI::submitPost("", 9), "/feed/submit_post", {{"media_id", "9"}, {"text", ""}}},
        {FeedAPI::submitPosts(SubmitPostMode::contacts, std::nullopt, QList<BatchPostObject>{{3, "a"}}),
         "/feed/submit_posts",
         {{"posts", R"([{"media_id":3,"text":"a"}])"}, {"visibility", "contacts"}}},
        {FeedAPI::submitPosts(SubmitPostMode::myself, 4, QList<BatchPostObject>{}),
         "/feed/submit_posts",
         {{"posts", "[]"}, {"target", "4"}, {"visibility", "self"}}},
    };
    for (const Case &c : cases) {
        // Without this the wait below would be met by the previous case's request, and first()
        // would return that one.
        server.clearRequests();
        testRequests().request<EmptyResponse>(FeedAPIConsumer().feedApiProvider(), c.target);
        // Has to stop the test rather than just record a failure: first() on an empty list is
        // undefined.
        ASSERT_TRUE(server.waitForRequests(1)) << c.path.toStdString();
        const TestServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.path, c.path);
        Form form = sent.form;
        // Pairs sort by name and then value, so the order of fields on the wire doesn't matter. As
        // the form is a list and not a map, a field sent twice still fails the comparison.
        std::sort(form.begin(), form.end());
        EXPECT_EQ(form, c.form) << c.path.toStdString();
        EXPECT_EQ(sent.header("x-auth-session"), "session-abc");
    }

    // The moment the request is built, in API date text; and without a session the header goes out empty.
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    server.clearRequests();
    // Taken before the request is built, so the stamp is normally equal or slightly later and
    // msecsTo below comes out zero or negative, hence the abs.
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    testRequests().request<EmptyResponse>(FeedAPIConsumer().feedApiProvider(), FeedAPI::viewed(5));
    ASSERT_TRUE(server.waitForRequests(1));
    const TestServer::Request viewed = server.requests().first();
    EXPECT_EQ(viewed.header("x-auth-session"), "");
    const QString stamp = viewed.field("timestamp");
    EXPECT_TRUE(stamp.endsWith("000")) << stamp.toStdString();
    // 10 for the date, 1 for the T, 8 for the time, 1 for the point and 6 fraction digits make 26;
    // the last three are zeros because the clock gives milliseconds only.
    EXPECT_EQ(stamp.size(), 26);
    // zzz reads exactly three digits, so the text is cut after the milliseconds: 10 + 1 + 8 + 1 +
    // 3 = 23.
    const QDateTime parsed = QDateTime::fromString(stamp.left(23), "yyyy-MM-dd'T'HH:mm:ss.zzz");
    // Text without a zone parses as local time. Date and time are therefore taken over unchanged
    // and labelled UTC; converting instead would shift them by the machine's offset.
    EXPECT_LE(std::abs(QDateTime(parsed.date(), parsed.time(), Qt::UTC).msecsTo(sentAt)), 2000);
}

TEST(SubmitPostMode, RawValuesAndOnlyThem)
{
    for (auto [mode, raw] :
         std::initializer_list<std::pair<SubmitPostMode, const char *>>{{SubmitPostMode::parent, "parent"},
                                                                        {SubmitPostMode::myself, "self"},
                                                                        {SubmitPostMode::contacts, "contacts"},
                                                                        {SubmitPostMode::targets, "targets"}}) {
        EXPECT_EQ(SubmitPostModeExt::rawValue(mode), raw);
        EXPECT_EQ(SubmitPostModeExt::fromRawValue(raw), mode);
    }
    // The enumerator's name is not its raw value: myself travels as "self".
    EXPECT_EQ(SubmitPostModeExt::fromRawValue("myself"), std::nullopt);
    // Matching is case-sensitive, and an unknown text gives nullopt rather than some default mode.
    EXPECT_EQ(SubmitPostModeExt::fromRawValue("Self"), std::nullopt);
}

TEST(FeedReplies, RecentPageResolvesAuthorsAndReversesComments)
{
    // The users list holds 7 and 8 only, while the second post names author 42 and the older
    // comment author 99, so both the found and the unfound author occur. Comments are listed
    // newest first, 31 before 30.
    const QByteArray body = R"({"result":1000,
        "paging":{"next":{"before":"2024-05-01T09:00:00.000000+00:00"},"limit":20,"order":"desc"},
        "users":[{"id":7,"firstname":"Ann"},{"id":8,"firstname":"Bo"}],
        "posts":[{"id":1,"text":"a","author_id":7,"posted":"2024-05-01T10:00:00","comments_allowed":true,
                  "comments_total":2,"media":{"id":9,"media_key":"k","type":"image/jpeg"},
                  "comments":[{"id":31,"text":"new","author_id":8,"posted":"2024-05-01T11:00:00"},
                              {"id":30,"text":"old","author_id":99,"posted":"2024-05-01T10:30:00"}]},
                 {"id":2,"text":"b","author_id":42,"posted":"2024-05-01T09:00:00","comments_allowed":false,
                  "comments_total":0,"media":{"id":10,"media_key":"v","type":"video/mp4"},"comments":[]}]})";
    auto reply = JSONDecoder::apiDecoder().decode<FeedRecentResponse>(body);
    ASSERT_TRUE(reply.isSuccess()) << qPrintable(reply.error().description());
    const FeedRecentResponse &r = reply.value();
    EXPECT_EQ(r.paging.next.before, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
    ASSERT_EQ(r.posts.size(), 2);
    ASSERT_TRUE(r.posts[0].author);
    EXPECT_EQ(r.posts[0].author->id(), 7);
    // An author missing from users leaves a null pointer and doesn't fail the page, so code that
    // shows a post must expect one.
    EXPECT_EQ(r.posts[1].author, nullptr);
    ASSERT_EQ(r.posts[0].comments.size(), 2);
    // Sent as 31, 30 and kept as 30, 31: oldest first.
    EXPECT_EQ(r.posts[0].comments[0].id, 30);
    EXPECT_EQ(r.posts[0].comments[0].author, nullptr);
    ASSERT_TRUE(r.posts[0].comments[1].author);
    EXPECT_EQ(r.posts[0].comments[1].author->id(), 8);

    // A single post comes without paging, and here its user has nothing but an id, which is enough
    // to resolve the author.
    const QByteArray item = R"({"users":[{"id":7}],"post":{"id":1,"text":"a","author_id":7,
        "posted":"2024-05-01T10:00:00","comments_allowed":true,"comments_total":0,
        "media":{"id":9,"media_key":"k","type":"image/jpeg"},"comments":[]}})";
    auto one = JSONDecoder::apiDecoder().decode<FeedItemResponse>(item);
    ASSERT_TRUE(one.isSuccess()) << qPrintable(one.error().description());
    ASSERT_TRUE(one.value().post.author);
    EXPECT_EQ(one.value().users.size(), 1);
}

// A comment the reply repeats is listed once, on a page of posts as on a single post.
TEST(FeedReplies, ACommentRepeatedInAReplyIsKeptOnce)
{
    // Comment 31 stands both first and last, around 30. Merely reversing the list would give 31,
    // 30, 31.
    const QString post = R"({"id":1,"text":"a","author_id":7,"posted":"2024-05-01T10:00:00","comments_allowed":true,
        "comments_total":2,"media":{"id":9,"media_key":"k","type":"image/jpeg"},
        "comments":[{"id":31,"text":"new","author_id":7,"posted":"2024-05-01T11:00:00"},
                    {"id":30,"text":"old","author_id":7,"posted":"2024-05-01T10:30:00"},
                    {"id":31,"text":"new","author_id":7,"posted":"2024-05-01T11:00:00"}]})";
    const QString paging = R"({"next":{"before":null},"limit":20,"order":"desc"})";
    // Both texts go into one arg call, which fills the places in a single pass and never searches
    // the inserted JSON for further markers.
    const auto recent = JSONDecoder::apiDecoder().decode<FeedRecentResponse>(
        QStringLiteral(R"({"paging":%1,"users":[{"id":7}],"posts":[%2]})").arg(paging, post).toUtf8());
    const auto item = JSONDecoder::apiDecoder().decode<FeedItemResponse>(
        QStringLiteral(R"({"users":[{"id":7}],"post":%1})").arg(post).toUtf8());
    ASSERT_TRUE(recent.isSuccess()) << qPrintable(recent.error().description());
    ASSERT_TRUE(item.isSuccess()) << qPrintable(item.error().description());
    // value(0) gives a default-made Post if the page came out empty, so that case fails on the ids
    // below instead of reading past the end.
    for (const Post &p : {recent.value().posts.value(0), item.value().post}) {
        QList<qint64> ids;
        for (const Comment &c : p.comments)
            ids << c.id;
        // Checks the order together with the repeats: 31, 30, 31 must end as 30, 31.
        EXPECT_EQ(ids, (QList<qint64>{30, 31}));
    }
}

// Whole or not at all: a reply that lacks what the page needs is a failure, never an empty page.
TEST(FeedReplies, RecentPageDecodesOnlyWhole)
{
    const QString ok = R"({"next":{"before":null},"limit":20,"order":"desc"})";
    struct Case {
        QString paging;
        QString rest;
        bool decodes;
    };
    // A next.before that is null or absent is fine and means no date, but one that can't be read
    // as a date fails the reply. So do a missing users, posts or limit, an order that is not a
    // string, and a single incomplete post among the posts.
    const Case cases[] = {
        {ok, R"("users":[],"posts":[])", true},
        {R"({"next":{},"limit":20,"order":"desc"})", R"("users":[],"posts":[])", true},
        {ok, R"("posts":[])", false},
        {ok, R"("users":[])", false},
        {R"({"next":{},"order":"desc"})", R"("users":[],"posts":[])", false},
        {R"({"next":{},"limit":20,"order":1})", R"("users":[],"posts":[])", false},
        {R"({"next":{"before":"yesterday"},"limit":20,"order":"desc"})", R"("users":[],"posts":[])", false},
        {ok, R"("users":[],"posts":[{"id":1}])", false},
    };
    for (const Case &c : cases) {
        const QByteArray body = QStringLiteral(R"({"paging":%1,%2})").arg(c.paging, c.rest).toUtf8();
        auto reply = JSONDecoder::apiDecoder().decode<FeedRecentResponse>(body);
        EXPECT_EQ(reply.isSuccess(), c.decodes) << body.data();
        if (reply.isSuccess()) {
            // Both cases that decode carry no date, one by null and one by leaving the key out.
            EXPECT_EQ(reply.value().paging.next.before, std::nullopt);
        }
    }
}

namespace {

class PhotoFetching : public APITest { };

} // namespace

// The photo for sharing comes off the main thread and gives up at its time-out; a late or broken reply is no photo.
TEST_F(PhotoFetching, FetchesOffTheMainThreadWithATimeOut)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    // The buffer writes into png itself, so png holds the encoded picture once save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    struct Case {
        const char *name;
        TestServer::Reply reply;
        bool image;
    };
    const Case cases[] = {
        {"photo", {200, png, "image/png"}, true},
        {"not a picture", {200, "nope", "text/plain"}, false},
        // Held until the fetch has given up.
        {"too late", {200, png, "image/png", {}, {}, true}, false},
    };
    Post post;
    for (const Case &c : cases) {
        // Each its own photo: a photo fetched once is taken from the image cache.
        post.media.key = QString::fromLatin1(c.name);
        server.on("/media/download_redirect", c.reply);
        // The outer optional tells whether the completion has run, the inner one whether it
        // brought an image. A failed fetch therefore leaves got set but holding nullopt, which a
        // single optional couldn't tell from still waiting.
        std::optional<std::optional<QImage>> got;
        PostShareable::fetchImage(
            post, [&](const std::optional<QImage> &image) { got = image; }, std::chrono::milliseconds(1000));
        EXPECT_FALSE(got) << "the completion never runs before the caller goes on";
        // A held reply has not come: the fetch gives up at its time-out.
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); })) << c.name;
        EXPECT_EQ(got->has_value(), c.image) << c.name;
        // Only after the result is checked: released earlier, the held reply could arrive within
        // the time-out and count as a photo.
        server.release("/media/download_redirect");
    }
    const auto sent = server.requests("/media/download_redirect");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().query.contains("size=720w.jpg"));

    // The same key as the first case, whose fetch succeeded, so its image is expected in the
    // cache.
    post.media.key = QStringLiteral("photo");
    // Empties the record of the loop's fetches, so that any request found at the end must come
    // from this second fetch.
    server.clearRequests();
    std::optional<std::optional<QImage>> again;
    PostShareable::fetchImage(post, [&](const std::optional<QImage> &image) { again = image; });
    ASSERT_TRUE(waitUntil([&] { return again.has_value(); }));
    EXPECT_TRUE(again->has_value()) << "from the image cache";
    EXPECT_TRUE(server.requests("/media/download_redirect").isEmpty());
}
