#include "Core/API/Context/APIEnvironment.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Tidewell/TidewellLoader.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/TimeZones.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

QByteArray summaryOf(qint64 count)
{
    return QStringLiteral(R"({"result":1000,"summary":{"sleep":{"hours":7.5,"interruptions":1},)"
                          R"("steps":{"count":%1,"active_hours":3},"responses":{"list":[]}}})")
        .arg(count)
        .toUtf8();
}

struct Delegate : DateSummaryErrorDelegate {
    QList<qint64> codes;
    void handle(const DateSummaryError &error) override { codes.append(error.code()); }
};

class TidewellLoaderTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        server.on(QStringLiteral("/connect/date_steps_detail"),
                  TestServer::Reply{200, R"({"result":1000,"steps":{"hourly":[{"start":null,"steps":3}]}})"});
        server.on(QStringLiteral("/connect/date_sleep_detail"),
                  TestServer::Reply{200, R"({"result":1000,"sleep":{"sessions":[]}})"});
        server.on(QStringLiteral("/connect/date_summary"), [](const TestServer::Request &request) {
            // The count tells which day was asked for: 1 for the first of the month and so on.
            return TestServer::Reply{200, summaryOf(QDate::fromString(request.field("date"), Qt::ISODate).day())};
        });
    }
    void TearDown() override
    {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        APITest::TearDown();
    }

    // What a load heard, in order: "summary N" (its count), "steps", "sleep", "yesterday N", "failed".
    QStringList heard;
    DateSummaryLoader::Handlers record()
    {
        return {[this](std::optional<DateSummary> summary) {
                    heard << (summary ? QStringLiteral("summary %1").arg(summary->steps.count)
                                      : QStringLiteral("failed"));
                },
                [this](StepsDetail) { heard << QStringLiteral("steps"); },
                [this](SleepDetail) { heard << QStringLiteral("sleep"); },
                [this](qint64 count) { heard << QStringLiteral("yesterday %1").arg(count); }};
    }
    QStringList sentDays() const
    {
        QStringList days;
        for (const auto &request : server.requests(QStringLiteral("/connect/date_summary")))
            days << request.field("date");
        return days;
    }
    Delegate delegate;
};

} // namespace

// The day goes out as the device's calendar day; only today asks for the day before, after its summary, and on the
// first of a month that is the last day of the month before.
TEST_F(TidewellLoaderTest, TodayAlsoAsksForYesterday)
{
    const struct {
        QDateTime now;
        QDate day;
        QStringList days;
        bool yesterday;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(0, 30), berlin), QDate(2024, 3, 1), {"2024-03-01", "2024-02-29"}, true},
        {QDateTime(QDate(2024, 3, 1), QTime(23, 59), berlin), QDate(2024, 2, 27), {"2024-02-27"}, false},
        // 23:30 UTC on the 14th is already the 15th in Berlin.
        {QDateTime(QDate(2024, 6, 14), QTime(23, 30), QTimeZone::utc()),
         QDate(2024, 6, 15),
         {"2024-06-15", "2024-06-14"},
         true},
    };
    for (const auto &c : cases) {
        Platform::DateFormatEnvironment::setNow(c.now);
        server.clearRequests();
        heard.clear();
        DateSummaryLoader loader(&delegate);
        loader.load(42, c.day, record());
        const int expected = c.yesterday ? 4 : 3;
        ASSERT_TRUE(waitUntil([&] { return heard.size() == expected; })) << heard.join(',').toStdString();
        waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(sentDays(), c.days);
        EXPECT_TRUE(heard.contains(QStringLiteral("summary %1").arg(c.day.day())));
        EXPECT_EQ(heard.contains(QStringLiteral("yesterday %1").arg(c.day.addDays(-1).day())), c.yesterday);
        for (const auto &request : server.requests())
            EXPECT_EQ(request.field("grandma_id"), QStringLiteral("42")) << request.path.toStdString();
    }
}

// A reply of a load that a newer one superseded is dropped, whichever tablet user or day it was for; so is any reply
// that comes after the session changed.
TEST_F(TidewellLoaderTest, OnlyTheNewestLoadInTheCurrentSessionIsApplied)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 6, 20), QTime(12, 0), berlin));
    server.on(QStringLiteral("/connect/date_summary"), [](const TestServer::Request &request) {
        TestServer::Reply reply{200, summaryOf(request.field("grandma_id").toLongLong())};
        reply.held = request.field("grandma_id") == QLatin1String("1");
        return reply;
    });
    // The first load's details are held too, so that none of its replies can land before the second load starts.
    for (const char *path : {"/connect/date_steps_detail", "/connect/date_sleep_detail"}) {
        const QByteArray body = QByteArray(path).endsWith("steps_detail")
                                    ? R"({"result":1000,"steps":{"hourly":[{"start":null,"steps":3}]}})"
                                    : R"({"result":1000,"sleep":{"sessions":[]}})";
        server.on(QString::fromLatin1(path), [body](const TestServer::Request &request) {
            TestServer::Reply reply{200, body};
            reply.held = request.field("grandma_id") == QLatin1String("1");
            return reply;
        });
    }
    DateSummaryLoader loader(&delegate);
    NetworkLog log;
    loader.load(1, QDate(2024, 6, 10), record());
    ASSERT_TRUE(server.waitForRequests(3));
    loader.load(2, QDate(2024, 6, 10), record());
    ASSERT_TRUE(waitUntil([&] { return heard.contains(QStringLiteral("summary 2")); }));
    // Every reply of both loads taken in, the late ones of the first too.
    for (const char *path : {"/connect/date_summary", "/connect/date_steps_detail", "/connect/date_sleep_detail"}) {
        ASSERT_TRUE(log.waitForReplies(QString::fromLatin1(path), 1)) << path;
        server.release(QString::fromLatin1(path));
        ASSERT_TRUE(log.waitForReplies(QString::fromLatin1(path), 2)) << path;
    }
    EXPECT_EQ(heard.count(QStringLiteral("summary 2")), 1);
    EXPECT_FALSE(heard.contains(QStringLiteral("summary 1")));
    EXPECT_EQ(heard.size(), 3) << heard.join(',').toStdString();

    heard.clear();
    server.on(QStringLiteral("/connect/date_summary"), [](const TestServer::Request &) {
        TestServer::Reply reply{200, summaryOf(5)};
        reply.held = true;
        return reply;
    });
    NetworkLog late;
    loader.load(5, QDate(2024, 6, 10), record());
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    Account::end();
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("another-session"); });
    server.release(QStringLiteral("/connect/date_summary"));
    ASSERT_TRUE(late.waitForReplies(QStringLiteral("/connect/date_summary"), 1));
    EXPECT_FALSE(heard.contains(QStringLiteral("summary 5")));
}

// A refused summary reaches the page with its code; a reply that does not decode is logged as a decoding failure
// and gives no code (never 1000); failed details call nothing.
TEST_F(TidewellLoaderTest, FailuresEndTheLoadWithTheirCodes)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 6, 20), QTime(12, 0), berlin));
    server.on(QStringLiteral("/connect/date_steps_detail"), TestServer::Reply{200, R"({"result":5742})"});
    server.on(QStringLiteral("/connect/date_sleep_detail"), TestServer::Reply{200, R"({"result":1000,"sleep":{}})"});
    const struct {
        TestServer::Reply reply;
        QList<qint64> codes;
    } cases[] = {
        {{200, R"({"result":5732})"}, {5732}},
        {{200, R"({"result":1000,"summary":{"sleep":{"hours":1},"steps":{"count":1,"active_hours":1}}})"}, {}},
        {{500, "<html>proxy</html>", "text/html"}, {}},
    };
    for (const auto &c : cases) {
        server.on(QStringLiteral("/connect/date_summary"), c.reply);
        server.clearRequests();
        heard.clear();
        // Emptied, not cleared: Qt 6.4 compares an empty list that keeps its buffer with one that has none through
        // memcmp with a null pointer (UndefinedBehaviorSanitizer stops the test on it).
        delegate.codes = {};
        DateSummaryLoader loader(&delegate);
        loader.load(3, QDate(2024, 6, 19), record());
        ASSERT_TRUE(waitUntil([&] { return heard.contains(QStringLiteral("failed")); })) << c.reply.body.constData();
        ASSERT_TRUE(server.waitForRequests(3));
        waitUntil([] { return false; }, 150ms);
        EXPECT_EQ(heard, QStringList{"failed"}) << c.reply.body.constData();
        EXPECT_EQ(delegate.codes, c.codes) << c.reply.body.constData();
    }
}

// The list: the newest request's reply alone, a failure as none, and nothing after the session changed.
TEST_F(TidewellLoaderTest, TheListKeepsOnlyTheNewestReply)
{
    server.on(QStringLiteral("/connect/grandmas_list"), [&](const TestServer::Request &request) {
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(request.hasHeader(QStringLiteral("x-auth-session")));
        const int call = request.number;
        TestServer::Reply reply{
            200, QStringLiteral(R"({"result":1000,"grandmas":[{"id":%1,"first_name":"G"}]})").arg(call).toUtf8()};
        reply.held = call == 1;
        return reply;
    });
    QList<qint64> lists;
    const auto record = [&](std::optional<QList<ConnectGrandmaPtr>> grandmas) {
        lists << (grandmas ? (grandmas->isEmpty() ? 0 : grandmas->first()->id()) : -1);
    };
    GrandmaListLoader loader;
    NetworkLog log;
    loader.load(record);
    ASSERT_TRUE(server.waitForRequests(1));
    loader.load(record);
    ASSERT_TRUE(waitUntil([&] { return !lists.isEmpty(); }));
    // The first request's late reply taken in too.
    server.release(QStringLiteral("/connect/grandmas_list"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/connect/grandmas_list"), 2));
    EXPECT_EQ(lists, QList<qint64>{2});

    lists.clear();
    server.on(QStringLiteral("/connect/grandmas_list"), TestServer::Reply{200, R"({"result":1000})"});
    loader.load(record);
    ASSERT_TRUE(waitUntil([&] { return !lists.isEmpty(); }));
    EXPECT_EQ(lists, QList<qint64>{-1});
}
