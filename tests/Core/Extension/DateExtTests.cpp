/*
 * Checks the relative-age wording, the day and month boundaries and the time arithmetic of DateExt
 * against fixed instants. The reference moment is passed into the calls, so results do not hang on
 * the clock. The calendar tests run on a fixture that pins the device zone, which calls without a
 * zone argument fall back to; the age and arithmetic tests do without it. One test swaps the
 * shared unit table and must put it back, because the other age cases read the same table.
 */
#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/DateTime.h"
#include "DateTestSupport.h"

#include <string>

namespace {

const QDateTime now = QDateTime::fromString(QStringLiteral("2024-06-15T12:00:00.000Z"), Qt::ISODateWithMs);

struct AgeCase {
    const char *label;
    qint64 offsetMs; // from now; negative is in the past
    const char *expected;
};

class ContextualTest : public ::testing::TestWithParam<AgeCase> { };

TEST_P(ContextualTest, PicksUnitAndCount)
{
    const AgeCase &c = GetParam();
    EXPECT_EQ(DateExt::contextual(now.addMSecs(c.offsetMs), now), QString::fromUtf8(c.expected));
}

// In milliseconds and 64 bits wide, because the products below outgrow 32 bits: 400 days is
// 34,560,000,000.
constexpr qint64 day = 86400000;

// The rows fit one rule: floor the signed seconds, drop the sign, take the largest unit strictly
// shorter than that, and truncate the division. So -60001 ms becomes 61 s and reads as one minute,
// while +60999 ms becomes 60 s, which does not exceed a minute. Likewise -119500 ms becomes 120 s,
// giving 2 minutes. Future dates get the same "ago" wording because the sign is gone.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ContextualTest,
    ::testing::Values(
        AgeCase{"now", 0, "Seconds ago"}, AgeCase{"pointThree", -300, "Seconds ago"},
        AgeCase{"exactlyMinute", -60000, "Seconds ago"}, AgeCase{"fiftyNinePointFive", -59500, "Seconds ago"},
        AgeCase{"justOverMinute", -60001, "1 minute ago"}, AgeCase{"sixtyPointFive", -60500, "1 minute ago"},
        AgeCase{"twoMinutes", -119500, "2 minutes ago"}, AgeCase{"sixtyMinutes", -3599500, "60 minutes ago"},
        AgeCase{"oneHour", -3600500, "1 hour ago"}, AgeCase{"twentyFourHours", -day, "24 hours ago"},
        AgeCase{"sevenDays", -7 * day, "7 days ago"}, AgeCase{"thirtyDays", -30 * day, "4 weeks ago"},
        AgeCase{"yearOfDays", -365 * day, "12 months ago"}, AgeCase{"fourHundredDays", -400 * day, "1 year ago"},
        AgeCase{"futureTwoHours", 2 * 3600000 + 30000, "2 hours ago"},
        AgeCase{"futureJustUnderMinute", 60999, "Seconds ago"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ContextualEdgeTest, InvalidDateReadsLongAgo)
{
    EXPECT_EQ(DateExt::contextual(QDateTime(), now), QStringLiteral("A long time ago!"));
}

TEST(ContextualEdgeTest, ReplacedUnitTableIsUsed)
{
    const QList<DateExt::UnitLength> original = DateExt::seconds();
    // With a single ten-second unit left, 25 seconds gives 25 / 10 = 2 after truncation, under the
    // minute wording.
    DateExt::setSeconds({{DateContextUnit::minute, 10}});
    EXPECT_EQ(DateExt::contextual(now.addSecs(-25), now), QStringLiteral("2 minutes ago"));
    // The check above is an EXPECT, which does not return on failure, so this restore runs even
    // when the text is wrong.
    DateExt::setSeconds(original);
    // This year is slightly longer than 365 days (31,536,000 s), which is why the yearOfDays row
    // still reads in months.
    EXPECT_EQ(DateExt::seconds().first(), (DateExt::UnitLength{DateContextUnit::year, 31540000}));
}

class CalendarTest : public PinnedDeviceTest { };

TEST_F(CalendarTest, TodayAndYesterdayFollowTheDeviceZone)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime lateNight = utc("2024-03-10T23:30:00.000Z"); // 00:30 on 11 March in Berlin
    // Berlin is one hour ahead here, so its 11 March begins at 23:00 UTC on the 10th; one
    // millisecond earlier is already yesterday.
    EXPECT_TRUE(DateExt::isToday(utc("2024-03-10T23:00:00.000Z"), lateNight, berlin));
    EXPECT_FALSE(DateExt::isToday(utc("2024-03-10T22:59:59.999Z"), lateNight, berlin));
    EXPECT_TRUE(DateExt::isYesterday(utc("2024-03-10T22:59:59.999Z"), lateNight, berlin));
    EXPECT_FALSE(DateExt::isYesterday(utc("2024-03-09T22:59:59.999Z"), lateNight, berlin));
    // The default zone is the pinned device zone.
    EXPECT_TRUE(DateExt::isToday(utc("2024-03-10T23:00:00.000Z"), lateNight));
    EXPECT_TRUE(DateExt::isToday(utc("2024-03-10T22:59:59.999Z"), lateNight, QTimeZone::utc()));
}

TEST_F(CalendarTest, MonthBoundaries)
{
    const QTimeZone newYork("America/New_York");
    // The first instant, the middle and the last millisecond of February in New York, five hours
    // behind UTC.
    for (const char *inFebruary :
         {"2024-02-01T05:00:00.000Z", "2024-02-15T12:00:00.000Z", "2024-03-01T04:59:59.999Z"}) {
        EXPECT_EQ(DateExt::startOfMonth(utc(inFebruary), newYork), utc("2024-02-01T05:00:00.000Z")) << inFebruary;
        // The end of a month is midnight at the start of its last day, not its last millisecond,
        // so most of 29 February lies after it.
        EXPECT_EQ(DateExt::endOfMonth(utc(inFebruary), newYork), utc("2024-02-29T05:00:00.000Z")) << inFebruary;
    }
    const QDateTime midMarch = utc("2024-03-15T12:00:00.000Z");
    EXPECT_EQ(DateExt::endOfPreviousMonth(midMarch, newYork), utc("2024-02-29T05:00:00.000Z"));
    // 31 March: the previous month starts on 1 February, without sliding into March.
    EXPECT_EQ(DateExt::startOfPreviousMonth(utc("2024-03-31T16:00:00.000Z"), newYork), utc("2024-02-01T05:00:00.000Z"));
    EXPECT_EQ(DateExt::startOfPreviousMonth(utc("2024-01-10T16:00:00.000Z"), newYork), utc("2023-12-01T05:00:00.000Z"));
    // Daylight saving started on 10 March: 1 April midnight is four hours behind UTC.
    EXPECT_EQ(DateExt::startOfMonth(utc("2024-04-20T00:00:00.000Z"), newYork), utc("2024-04-01T04:00:00.000Z"));
    // Default zone is the pinned Berlin zone.
    EXPECT_EQ(DateExt::endOfMonth(utc("2024-02-10T00:00:00.000Z")), utc("2024-02-28T23:00:00.000Z"));
}

TEST(DateArithmeticTest, SecondsUntilTruncatesTowardZero)
{
    EXPECT_EQ(DateExt::secondsUntil(now.addMSecs(10900), now), 10);
    EXPECT_EQ(DateExt::secondsUntil(now.addMSecs(-10900), now), -10);
    EXPECT_EQ(DateExt::secondsUntil(now, now), 0);
}

TEST(DateArithmeticTest, ConvertToUsesTheOffsetAtTheDatesInstant)
{
    const QDateTime winterDate = QDateTime::fromString(QStringLiteral("2024-01-15T08:00:00Z"), Qt::ISODate);
    EXPECT_EQ(DateExt::convertTo(winterDate, QTimeZone::utc()), winterDate);
    // The result is a shifted instant, not the same instant in another zone: equality of QDateTime
    // compares instants, and this one is an hour later.
    EXPECT_EQ(DateExt::convertTo(winterDate, QTimeZone(3600)), winterDate.addSecs(3600));
    // Berlin's winter offset for a winter date, its summer offset for a summer one, whatever the present moment.
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(DateExt::convertTo(winterDate, berlin), winterDate.addSecs(3600));
    EXPECT_EQ(DateExt::convertTo(now, berlin), now.addSecs(7200));
    // Either side of the spring change: 01:59 and 03:00 wall-clock times.
    const QDateTime change(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
    EXPECT_EQ(DateExt::convertTo(change.addSecs(-60), berlin).time(), QTime(1, 59));
    EXPECT_EQ(DateExt::convertTo(change, berlin).time(), QTime(3, 0));
    // The value carries Berlin's clock reading but is still marked as UTC.
    EXPECT_EQ(DateExt::convertTo(change, berlin).timeSpec(), Qt::UTC);
}

} // namespace
