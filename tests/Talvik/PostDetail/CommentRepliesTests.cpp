/*
 * Checks how the replies for loading and submitting comments decode, and what their errors do. A
 * page of comments is reversed and gets its authors from the users list, while a submitted comment
 * keeps its own author; a body that lacks a required part is refused as a whole. The error tests
 * run on a shown screen and follow each code to its banner text and then to the delegate. Banners
 * are state shared between the steps, so they are read after events have run and dropped before
 * the next step.
 */
#include "Core/API/Coding/JSONCoding.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Response/Feed/FeedResponses.h"
#include "tests/support/Banners.h"
#include "tests/support/Ids.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

QStringList bannerTexts()
{
    // Several passes, so that work queued by an error's handling, and work queued by that work in
    // turn, can run before the texts are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return TestBanners::texts();
}

} // namespace

// A page comes newest first and is shown oldest first; authors come only from the users list (the first match),
// replacing whatever the comment carried; a missing or null media is a text comment.
TEST(CommentReplies, PageIsReversedAndAuthorsComeFromUsers)
{
    // Id 7 is listed twice among the users, author 99 is not listed although comment 29 carries
    // one, and comment 28 has an empty text with media. Each oddity is checked below.
    const QByteArray body = R"({"result":1000,"comments_total":45,
        "paging":{"next":{"before":"2024-05-01T09:00:00"},"limit":20,"order":"desc"},
        "users":[{"id":7,"firstname":"Ann"},{"id":7,"firstname":"Second"},{"id":8,"firstname":"Bo"}],
        "comments":[{"id":30,"text":"c","author_id":7,"posted":"2024-05-01T10:30:00","media":null},
                    {"id":29,"text":"b","author_id":99,"posted":"2024-05-01T10:20:00","author":{"id":99}},
                    {"id":28,"text":"","author_id":8,"posted":"2024-05-01T10:10:00",
                     "media":{"id":5,"media_key":"v","type":"audio/mpeg"}}]})";
    auto reply = JSONDecoder::apiDecoder().decode<FeedCommentsResponse>(body);
    // A failed decode ends the test here with its error, before the page is read.
    ASSERT_TRUE(reply.isSuccess()) << qPrintable(reply.error().description());
    const FeedCommentsResponse &page = reply.value();
    EXPECT_EQ(page.commentsTotal, 45);
    // Sent as 30, 29, 28, so index 0 below is comment 28 and index 2 is comment 30.
    EXPECT_EQ(ids(page.comments), (QList<qint64>{28, 29, 30}));
    // The time is sent without a zone and is read as UTC.
    EXPECT_EQ(page.paging.next.before, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(page.comments[0].author);
    EXPECT_EQ(page.comments[0].author->id(), 8);
    EXPECT_TRUE(page.comments[0].media.has_value());
    EXPECT_EQ(page.comments[1].author, nullptr) << "the users list wins over the carried author";
    ASSERT_TRUE(page.comments[2].author);
    EXPECT_EQ(page.comments[2].author->firstName(), "Ann");
    // Comment 30 sends media as null, which decodes to no media instead of failing the page.
    EXPECT_FALSE(page.comments[2].media.has_value());

    // The submitted comment keeps the author it carries: that reply has no users.
    const QByteArray submitted =
        R"({"comment":{"id":31,"text":"hi","author_id":7,"posted":"2024-05-01T11:00:00","author":{"id":7}}})";
    auto one = JSONDecoder::apiDecoder().decode<FeedSubmitCommentResponse>(submitted);
    ASSERT_TRUE(one.isSuccess()) << qPrintable(one.error().description());
    EXPECT_EQ(one.value().comment.id, 31);
    ASSERT_TRUE(one.value().comment.author);
}

// Whole or not at all.
TEST(CommentReplies, DecodeOnlyWhole)
{
    // An empty "next" is enough for paging to decode; the first case below relies on it.
    const QString paging = R"("paging":{"next":{},"limit":20,"order":"desc"})";
    const QString comment = R"({"id":1,"text":"a","author_id":7,"posted":"2024-05-01T10:00:00"})";
    struct Case {
        QString body;
        bool decodes;
    };
    // The first body is the accepted one. The others lack the total, the paging, the users or a
    // comment's text, or have a date that can't be read. One bad comment refuses the whole page
    // instead of being skipped, and media doesn't make up for a missing text.
    const Case cases[] = {
        {QStringLiteral(R"({%1,"comments_total":0,"comments":[],"users":[]})").arg(paging), true},
        {QStringLiteral(R"({%1,"comments":[],"users":[]})").arg(paging), false},
        {QStringLiteral(R"({"comments_total":0,"comments":[],"users":[]})"), false},
        {QStringLiteral(R"({%1,"comments_total":0,"comments":[%2]})").arg(paging, comment), false},
        {QStringLiteral(R"({%1,"comments_total":1,"comments":[{"id":1,"author_id":7,"posted":"2024-05-01T10:00:00",
            "media":{"id":5,"media_key":"v","type":"audio/mpeg"}}],"users":[]})")
             .arg(paging),
         false},
        {QStringLiteral(R"({%1,"comments_total":1,"comments":[{"id":1,"text":"a","author_id":7,"posted":"soon"}],
            "users":[]})")
             .arg(paging),
         false},
    };
    for (const Case &c : cases) {
        auto reply = JSONDecoder::apiDecoder().decode<FeedCommentsResponse>(c.body.toUtf8());
        EXPECT_EQ(reply.isSuccess(), c.decodes) << qPrintable(c.body);
        if (reply.isSuccess()) {
            EXPECT_TRUE(reply.value().comments.isEmpty());
        }
    }
}

namespace {

// Serves as the delegate for both kinds of error and keeps the codes in the order they arrive.
struct Recorder : FeedCommentsErrorDelegate, FeedSubmitCommentErrorDelegate {
    QList<qint64> codes;
    void handle(const FeedCommentsError &error) override { codes << error.code(); }
    void handle(const FeedSubmitCommentError &error) override { codes << error.code(); }
};

} // namespace

// The refused comment says whether the post is out of reach; every other refusal, named or not, says it failed.
namespace {

// The banners go on a screen that is shown, as in the app.
class CommentErrors : public UITest { };

} // namespace

TEST_F(CommentErrors, BannerTextByCodeThenDelegate)
{
    show(std::make_shared<UIViewController>());
    const QString inaccessible = QStringLiteral("The post you're trying to comment is inaccessible");
    const QString failed = QStringLiteral("Posting comment failed.");
    const std::pair<int, QString> cases[] = {{7801, inaccessible}, {7802, inaccessible}, {7803, failed},
                                             {7804, failed},       {1001, failed},       {9999, failed}};
    for (const auto &[code, text] : cases) {
        Recorder recorder;
        FeedSubmitCommentError(code).handle(&recorder);
        // Comparing the whole list also proves that one error shows exactly one banner.
        EXPECT_EQ(bannerTexts(), QStringList{text}) << code;
        EXPECT_EQ(recorder.codes, QList<qint64>{code});
        // Banners add up until dropped, as the two at the end show. Without this the next pass
        // would also read the text of this one.
        TestBanners::drop();
    }

    Recorder recorder;
    FeedCommentsError(7802).handle(&recorder);
    // With no delegate the banner still appears. Both codes share one text here, though 7802 has
    // its own when a comment is submitted.
    FeedCommentsError(1234).handle(nullptr);
    // Nothing is dropped between the two errors, so both banners are there, while the recorder has
    // only the code it was passed.
    EXPECT_EQ(bannerTexts(), QStringList(2, QStringLiteral("Unable to load previous comments.")));
    EXPECT_EQ(recorder.codes, QList<qint64>{7802});
    TestBanners::drop();
}
