// The daily activity as the backend makes it: who follows whom, days made on request, connect tokens.
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "tests/tools/devbackend/BackendFixture.h"

using namespace DevBackend::Demo;

namespace {

// Pins the app's clock for each test, so "today" is 2 May 2024 in the tablet user's zone however
// late the tests run. Expected counts of hours, answers and sleep sessions rest on that moment.
class ConnectRoutes : public BackendFixture {
protected:
    void SetUp() override
    {
        // The base checks that the backend runs and takes the session that call() sends, so it
        // goes first.
        BackendFixture::SetUp();
        // 10:30 in Los Angeles, where Ingrid's tablet is.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 5, 2), QTime(17, 30), Qt::UTC));
    }
    // The pinned time is static and would outlive this fixture. TearDown also runs after a failed
    // ASSERT, so the next test gets the real clock back.
    void TearDown() override { Platform::DateFormatEnvironment::setNow(std::nullopt); }

    // The date goes out as the text it is given, unchecked, so a test can also send one that the
    // backend must refuse. The request carries the fixture's relative's session.
    E2EBackend::Reply day(const QString &path, qint64 grandma, const QString &date)
    {
        return call(path, {{"grandma_id", QString::number(grandma)}, {"date", date}});
    }
};

} // namespace

// Reads the list as two different relatives, then uses an id from the second list in the first
// relative's session to see that the day routes refuse it.
TEST_F(ConnectRoutes, RelativesFollowTheirOwnTabletUsers)
{
    const auto maren = decode<GrandmaListResponse>(call("/connect/grandmas_list").json);
    ASSERT_TRUE(maren.isSuccess());
    const auto &list = maren.value().grandmas;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->id(), tabletUserId);
    EXPECT_EQ(list[0]->timezone, "America/Los_Angeles");
    // 17:13 UTC is 17 minutes before the pinned 17:30.
    EXPECT_EQ(list[0]->lastSync, QDateTime(QDate(2024, 5, 2), QTime(17, 13), Qt::UTC));
    EXPECT_FALSE(list[1]->timezone);
    EXPECT_FALSE(list[1]->lastSync);

    // call() would send the fixture's own session, so this request is posted directly with one
    // minted for the second relative.
    const E2EBackend::Reply jonas =
        backend.post("/connect/grandmas_list", {}, backend.server().mintSession(secondRelativeId));
    const auto theirs = decode<GrandmaListResponse>(jonas.json);
    ASSERT_TRUE(theirs.isSuccess());
    ASSERT_EQ(theirs.value().grandmas.size(), 1);
    EXPECT_NE(theirs.value().grandmas[0]->id(), tabletUserId);
    EXPECT_FALSE(QTimeZone(theirs.value().grandmas[0]->timezone.value_or("").toUtf8()).isValid());

    // Another relative's tablet user is not Maren's to read.
    EXPECT_EQ(day("/connect/date_summary", theirs.value().grandmas[0]->id(), "2024-05-01").result(), 5732);
    EXPECT_EQ(day("/connect/date_sleep_detail", theirs.value().grandmas[0]->id(), "2024-05-01").result(), 5742);
    // The tablet user is one this relative may read, so only the unreadable date can cause the
    // refusal.
    EXPECT_EQ(day("/connect/date_steps_detail", tabletUserId, "May 1").result(), 1010);
}

// Compares a finished day, the running day and a day still ahead, all seen from the pinned clock.
TEST_F(ConnectRoutes, DaysAreTheSameEachTimeAndTodayEndsNow)
{
    const E2EBackend::Reply past = day("/connect/date_steps_detail", tabletUserId, "2024-05-01");
    // A time marked as UTC would end in Z just before its closing quote, so this search covers
    // each time in the body at once.
    EXPECT_FALSE(QString::fromUtf8(past.body).contains("Z\"")) << past.body.toStdString();
    EXPECT_EQ(past.body, day("/connect/date_steps_detail", tabletUserId, "2024-05-01").body);
    const auto hours = decode<DateStepsDetailResponse>(past.json);
    ASSERT_TRUE(hours.isSuccess());
    ASSERT_EQ(hours.value().steps.hourly.size(), 24);
    // Exactly one of the 24 hours comes without a start. It keeps its place in the list, so code
    // that reads the hours must accept a missing start.
    EXPECT_EQ(std::count_if(hours.value().steps.hourly.begin(), hours.value().steps.hourly.end(),
                            [](const auto &h) { return !h.start; }),
              1);

    const auto sleep =
        decode<DateSleepDetailResponse>(day("/connect/date_sleep_detail", tabletUserId, "2024-05-01").json);
    ASSERT_TRUE(sleep.isSuccess());
    const auto &sessions = sleep.value().sleep.sessions;
    ASSERT_EQ(sessions.size(), 3);
    // The night's first session starts the evening before, in the tablet user's zone.
    const QTimeZone la("America/Los_Angeles");
    EXPECT_EQ(sessions[0].start->toTimeZone(la).date(), QDate(2024, 4, 30));
    // A session may come without an end; the reply still decodes.
    EXPECT_FALSE(sessions[2].end);

    const auto summary = decode<DateSummaryResponse>(day("/connect/date_summary", tabletUserId, "2024-05-01").json);
    ASSERT_TRUE(summary.isSuccess());
    EXPECT_GT(summary.value().summary.steps.count, 0);
    EXPECT_GT(summary.value().summary.sleep.hours, 5);
    EXPECT_EQ(summary.value().summary.responses.list.size(), 3);

    // Today at 10:30 there: eleven hours begun, one answer, the nap still ahead.
    const auto today =
        decode<DateStepsDetailResponse>(day("/connect/date_steps_detail", tabletUserId, "2024-05-02").json);
    ASSERT_TRUE(today.isSuccess());
    // The hours from 00 to 10 have begun by 10:30, which makes 11 entries where a finished day has
    // 24.
    EXPECT_EQ(today.value().steps.hourly.size(), 11);
    const auto todaysSummary =
        decode<DateSummaryResponse>(day("/connect/date_summary", tabletUserId, "2024-05-02").json);
    ASSERT_TRUE(todaysSummary.isSuccess());
    EXPECT_EQ(todaysSummary.value().summary.responses.list.size(), 1);
    EXPECT_EQ(decode<DateSleepDetailResponse>(day("/connect/date_sleep_detail", tabletUserId, "2024-05-02").json)
                  .value()
                  .sleep.sessions.size(),
              2);
    // Tomorrow is answered with an empty list of hours, not with a refusal.
    EXPECT_TRUE(decode<DateStepsDetailResponse>(day("/connect/date_steps_detail", tabletUserId, "2024-05-03").json)
                    .value()
                    .steps.hourly.isEmpty());
}

TEST_F(ConnectRoutes, ConnectTokensNameTheirTabletUserForTheirRelativeOnly)
{
    // Minted without arguments, the link is for the fixture's relative and tablet user, as the
    // lookup below shows. The cases further down each change one of the two.
    const QJsonObject minted = backend.control("connect_link");
    const QString token = minted.value("token").toString();
    EXPECT_TRUE(minted.value("link").toString().startsWith("https://connect."));
    EXPECT_TRUE(minted.value("link").toString().endsWith("/x/" + token));

    const E2EBackend::Reply ok = call("/connect/grandma_from_token", {{"token", token}});
    const auto grandma = decode<GrandmaFromTokenResponse>(ok.json);
    ASSERT_TRUE(grandma.isSuccess());
    EXPECT_EQ(grandma.value().grandma->id(), tabletUserId);

    struct Case {
        QJsonObject mint;
        int result;
    };
    // Each case asks for one different id: another relative's token, a user id of 999, and a
    // relative's id in place of a tablet user's. Each has its own result code, so the app can tell
    // them apart.
    const QList<Case> cases = {
        {{{"user_id", secondRelativeId}}, 5765},
        {{{"user_id", 999}}, 5764},
        {{{"grandma_id", relativeId}}, 5762},
    };
    for (const Case &c : cases) {
        const QString other = backend.control("connect_link", c.mint).value("token").toString();
        EXPECT_EQ(call("/connect/grandma_from_token", {{"token", other}}).result(), c.result) << c.result;
    }
    // This token was never minted, which is told apart from the tokens above that exist but do not
    // fit.
    EXPECT_EQ(call("/connect/grandma_from_token", {{"token", "made-up"}}).result(), 5763);
}
