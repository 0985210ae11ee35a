/*
 * Pins down the texts DateExt and DateFormatterExt write and read: backend strings, birthdays, ISO
 * input, user-facing dates, and the platform formatter beneath them. Most tests start from the
 * pinned Berlin zone and en_US locale, and some pin again midway to show that a result follows the
 * device settings or ignores them. Parsing is checked through a table of texts that must match a
 * form exactly. The shared formatters are process-wide, so the test that replaces one has to
 * restore it for the tests that follow.
 */
#include "Core/Extension/Date/DateExt.h"
#include "Core/Extension/Date/DateFormatterExt.h"
#include "DateTestSupport.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class DateFormattingTest : public PinnedDeviceTest { };

TEST_F(DateFormattingTest, ApiStringIsTheSameInEveryZoneAndLocale)
{
    const QDateTime instant = utc("2019-03-04T05:06:07.089Z");
    // At this instant Los Angeles is still on 3 March, so a birthday taken in the device zone
    // would read 2019-03-03 there. The locales would change digits or names if the user's locale
    // leaked in.
    for (const auto &[zone, locale] : {std::pair{"Pacific/Auckland", "de_DE"},
                                       std::pair{"America/Los_Angeles", "ar_EG"}, std::pair{"UTC", "ja_JP"}}) {
        pin(zone, QString::fromLatin1(locale));
        // Milliseconds are widened to six digits with zeros, so .089 is written as .089000.
        EXPECT_EQ(DateExt::apiString(instant), QStringLiteral("2019-03-04T05:06:07.089000")) << zone;
        EXPECT_EQ(DateExt::birthdayAPIString(instant), QStringLiteral("2019-03-04")) << zone;
    }
}

TEST_F(DateFormattingTest, BirthdayAndYearAreTheUtcDay)
{
    // 23:30 on 31 December in New York is already 1 January in UTC.
    const QDateTime newYearsEve = QDateTime(QDate(2019, 12, 31), QTime(23, 30), QTimeZone("America/New_York")).toUTC();
    EXPECT_EQ(DateExt::birthdayAPIString(newYearsEve), QStringLiteral("2020-01-01"));
    EXPECT_EQ(DateExt::year(newYearsEve), QStringLiteral("2020"));
    // The birthday forms pad the day to two digits, while monthDayString below does not.
    EXPECT_EQ(DateExt::birthdayString(newYearsEve), QStringLiteral("January 01, 2020"));
    EXPECT_EQ(DateExt::birthdayNoYearString(newYearsEve), QStringLiteral("January 01"));
    EXPECT_EQ(DateExt::monthDayString(newYearsEve), QStringLiteral("January 1"));
}

struct ParseCase {
    const char *label;
    const char *text;
    const char *expectedUtc; // nullptr: no date
};

// Takes WithParamInterface instead of TestWithParam because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class FromStringTest : public PinnedDeviceTest, public ::testing::WithParamInterface<ParseCase> { };

TEST_P(FromStringTest, ReadsOnlyExactTexts)
{
    const ParseCase &c = GetParam();
    const std::optional<QDateTime> date = DateExt::from(QString::fromUtf8(c.text));
    if (!c.expectedUtc) {
        // The streamed message is evaluated only when the check fails, and that is when date holds
        // a value to dereference.
        EXPECT_FALSE(date) << date->toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    // Has to be an ASSERT: it leaves the test before an empty optional is dereferenced below.
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, utc(c.expectedUtc));
}

// Accepted texts are a bare day, or a timestamp with six fraction digits and an offset with a
// colon. Digits beyond milliseconds are cut, not rounded: .999999 stays .999 and does not roll
// into the next year. The fraction row adds 5:30 to 10:00 and gets 15:30 UTC. Several refused
// rows, such as shortFields and signedYear, are ten characters long like a real day, so a length
// check alone would let them through.
INSTANTIATE_TEST_SUITE_P(
    Texts, FromStringTest,
    ::testing::Values(
        // Days are midnight in the pinned Berlin zone.
        ParseCase{"leapDay", "2020-02-29", "2020-02-28T23:00:00.000Z"},
        ParseCase{"summerDay", "2020-07-01", "2020-06-30T22:00:00.000Z"},
        ParseCase{"timestamp", "2020-02-29T10:00:00.000000+01:00", "2020-02-29T09:00:00.000Z"},
        ParseCase{"fraction", "2020-02-29T10:00:00.123456-05:30", "2020-02-29T15:30:00.123Z"},
        ParseCase{"lastSecond", "2020-12-31T23:59:59.999999+00:00", "2020-12-31T23:59:59.999Z"},
        ParseCase{"tenLetters", "abcdefghij", nullptr}, ParseCase{"empty", "", nullptr},
        ParseCase{"trailingBlank", "2020-02-29 ", nullptr}, ParseCase{"leadingBlank", " 2020-02-29", nullptr},
        ParseCase{"notLeapYear", "2019-02-29", nullptr}, ParseCase{"dayThirty", "2020-02-30", nullptr},
        ParseCase{"monthThirteen", "2020-13-01", nullptr}, ParseCase{"monthZero", "2020-00-10", nullptr},
        ParseCase{"hour24", "2020-02-29T24:00:00.000000+01:00", nullptr},
        ParseCase{"minute60", "2020-02-29T10:60:00.000000+01:00", nullptr},
        ParseCase{"trailingText", "2020-02-29T10:00:00.000000+01:00x", nullptr},
        ParseCase{"zuluLetter", "2020-02-29T10:00:00.000000Z", nullptr},
        ParseCase{"shortFields", "2020-2-029", nullptr},
        ParseCase{"fiveFractionDigits", "2020-02-29T10:00:00.00000+01:00", nullptr},
        ParseCase{"basicOffset", "2020-02-29T10:00:00.000000+0100", nullptr},
        ParseCase{"signedYear", "+020-02-29", nullptr}, ParseCase{"noFraction", "2020-02-29T10:00:00+01:00", nullptr},
        ParseCase{"dayWithTime", "2020-02-29T10:00:00", nullptr}, ParseCase{"slashes", "2020/02/29", nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DateFormattingTest, StandardShortFollowsTheDeviceZone)
{
    EXPECT_EQ(DateExt::from(QStringLiteral("2020-02-29")), utc("2020-02-28T23:00:00.000Z"));
    // Pinning again within the test shows that parsing and writing use the zone in force at the
    // call. Tokyo is nine hours ahead, so its 29 February starts at 15:00 UTC on the 28th.
    pin("Asia/Tokyo", QStringLiteral("en_US"));
    EXPECT_EQ(DateExt::from(QStringLiteral("2020-02-29")), utc("2020-02-28T15:00:00.000Z"));
    EXPECT_EQ(DateFormatterExt::standardShort()->string(utc("2020-02-28T15:00:00.000Z")), QStringLiteral("2020-02-29"));
    EXPECT_EQ(DateFormatterExt::standardLong()->string(utc("2020-02-28T15:00:00.120Z")),
              QStringLiteral("2020-02-29T00:00:00.120000+09:00"));
    EXPECT_FALSE(DateExt::from(std::nullopt));
}

TEST_F(DateFormattingTest, FromIsoTakesWholeSecondsOnly)
{
    // Either Z or a numeric offset is accepted, but one of them must be there; a fraction or a
    // bare day is refused.
    EXPECT_EQ(DateExt::fromISO(QStringLiteral("2019-03-04T05:06:07Z")), utc("2019-03-04T05:06:07.000Z"));
    EXPECT_EQ(DateExt::fromISO(QStringLiteral("2019-03-04T05:06:07+01:00")), utc("2019-03-04T04:06:07.000Z"));
    EXPECT_FALSE(DateExt::fromISO(QStringLiteral("2019-03-04T05:06:07.089Z")));
    EXPECT_FALSE(DateExt::fromISO(QStringLiteral("2019-03-04")));
    EXPECT_FALSE(DateExt::fromISO(QStringLiteral("2019-03-04T05:06:07")));
    EXPECT_FALSE(DateExt::fromISO(std::nullopt));
}

TEST_F(DateFormattingTest, FriendlyAndPatternTextsUseTheUserLocaleAndDeviceZone)
{
    const QDateTime instant = utc("2019-03-04T23:30:00.000Z"); // 5 March, 00:30 in Berlin
    EXPECT_EQ(DateExt::friendlyString(instant), QStringLiteral("March 5, 2019"));
    EXPECT_EQ(DateExt::friendlyString(instant, Platform::DateFormatter::Style::longStyle,
                                      Platform::DateFormatter::Style::noStyle, QTimeZone::utc()),
              QStringLiteral("March 4, 2019"));
    // Looks for the digits only, since the text around them, such as the day-period marker,
    // depends on the locale data. Half past midnight is 12:30 on a twelve-hour clock.
    EXPECT_TRUE(DateExt::friendlyString(instant, Platform::DateFormatter::Style::noStyle,
                                        Platform::DateFormatter::Style::shortStyle)
                    .contains(QStringLiteral("12:30")));
    // With both styles off nothing is left to write, and the result is empty.
    EXPECT_EQ(DateExt::friendlyString(instant, Platform::DateFormatter::Style::noStyle,
                                      Platform::DateFormatter::Style::noStyle),
              QString());

    EXPECT_EQ(DateExt::format(instant, QStringLiteral("HH:mm"), std::nullopt), QStringLiteral("00:30"));
    EXPECT_EQ(DateExt::format(instant, QStringLiteral("HH:mm"), QTimeZone::utc()), QStringLiteral("23:30"));
    pin("Europe/Berlin", QStringLiteral("de_DE"));
    EXPECT_EQ(DateExt::format(instant, QStringLiteral("d. MMMM"), std::nullopt), QStringLiteral("5. März"));
}

TEST_F(DateFormattingTest, SharedFormattersAreOneInstanceAndReplaceable)
{
    const DateFormatterExt::Shared original = DateFormatterExt::api();
    // Compares the handles themselves, so two separate formatters with equal settings would fail
    // here.
    EXPECT_EQ(DateFormatterExt::api(), original);
    auto replacement = std::make_shared<Platform::DateFormatter>();
    replacement->setDateFormat(QStringLiteral("yyyy"));
    replacement->setTimeZone(QTimeZone::utc());
    DateFormatterExt::setApi(replacement);
    // The replacement writes just 2019; the trailing 000 is added by apiString itself. That is
    // also how the usual three millisecond digits become six.
    EXPECT_EQ(DateExt::apiString(utc("2019-03-04T05:06:07.089Z")), QStringLiteral("2019000"));
    // Without this restore, later tests that use the api formatter would get the year alone.
    DateFormatterExt::setApi(original);
    EXPECT_EQ(DateFormatterExt::countdownTimer()->string(utc("2019-03-04T05:06:07.089Z")), QStringLiteral("06:07"));
}

} // namespace

namespace {

TEST(PlatformDateFormatterTest, QuotedLiteralsAndFixedWidths)
{
    Platform::DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    formatter.setTimeZone(QTimeZone::utc());
    // Text in single quotes is literal, and a doubled quote inside it stands for one apostrophe.
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd 'at' HH 'o''clock'"));
    const QDateTime instant = QDateTime(QDate(2021, 5, 6), QTime(7, 0), QTimeZone::utc());
    EXPECT_EQ(formatter.string(instant), QStringLiteral("2021-05-06 at 07 o'clock"));
    EXPECT_EQ(formatter.date(QStringLiteral("2021-05-06 at 07 o'clock")), instant);
    // Each text breaks one thing: a one-digit hour, a missing apostrophe, a trailing blank, and
    // the literal in the wrong case.
    for (const char *text : {"2021-05-06 at 7 o'clock", "2021-05-06 at 07 oclock", "2021-05-06 at 07 o'clock ",
                             "2021-05-06 AT 07 o'clock"})
        EXPECT_FALSE(formatter.date(QString::fromLatin1(text))) << text;
    EXPECT_EQ(formatter.string(QDateTime()), QString());
}

TEST(PlatformDateFormatterTest, OneSharedInstanceServesManyThreads)
{
    const DateFormatterExt::Shared api = DateFormatterExt::api();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it, while the counter and the
        // formatter are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Days stay within 1 to 28 so that they exist in any month, and each thread has
                // its own year and hour, so a value mixed up between threads shows in the text.
                const QDateTime instant = QDateTime(QDate(2000 + t, 1 + i % 12, 1 + i % 28), QTime(t, i % 60), Qt::UTC);
                if (api->string(instant) != instant.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
                    ++wrong;
            }
        });
    }
    // Joining comes before the count is read, and a thread still joinable at destruction would end
    // the program.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
