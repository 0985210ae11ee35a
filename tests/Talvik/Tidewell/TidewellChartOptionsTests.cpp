#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/Chart/ChartScene.h"
#include "Talvik/Tidewell/TidewellChartOptions.h"
#include "tests/support/TimeZones.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

const QTimeZone tokyo(QByteArrayLiteral("Asia/Tokyo"));
const QTimeZone bogota(QByteArrayLiteral("America/Bogota"));

// A wall-clock time read as UTC milliseconds.
double wall(int y, int m, int d, int h, int min = 0)
{
    return double(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc()).toMSecsSinceEpoch());
}

QDateTime utc(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

// `count` hourly entries starting at `from`, each counting its own index.
StepsDetail hours(const QDateTime &from, int count)
{
    StepsDetail detail;
    for (int i = 0; i < count; ++i)
        detail.hourly.append({from.addSecs(3600 * i), i});
    return detail;
}

QList<double> times(const Platform::ChartOptions &options)
{
    QList<double> xs;
    for (const auto &point : options.series.first().data.value_or(QList<QList<double>>{}))
        xs << point.first();
    return xs;
}

class TidewellChartOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        Platform::DateFormatEnvironment::setNow(utc(2024, 6, 20, 10));
    }
    void TearDown() override
    {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }
};

} // namespace

// Every hour lands on its own wall-clock hour in the tablet user's zone, also across a clock change; the axis is the
// device's calendar day, midnight to its last millisecond.
TEST_F(TidewellChartOptionsTest, StepsColumnsStandOnTheirWallClockHours)
{
    QList<double> march;
    for (int h : {0, 1})
        march << wall(2024, 3, 31, h);
    for (int h = 3; h < 24; ++h)
        march << wall(2024, 3, 31, h);
    QList<double> october;
    for (int h : {0, 1, 2, 2})
        october << wall(2024, 10, 27, h);
    for (int h = 3; h < 24; ++h)
        october << wall(2024, 10, 27, h);
    const struct {
        const char *name;
        QDate day;
        StepsDetail detail;
        std::optional<QTimeZone> zone;
        QList<double> xs;
    } cases[] = {
        // A day of 23 hours: 02:00 does not happen.
        {"Berlin spring", QDate(2024, 3, 31), hours(utc(2024, 3, 30, 23), 23), berlin, march},
        // A day of 25 hours: 02:00 comes twice.
        {"Berlin autumn", QDate(2024, 10, 27), hours(utc(2024, 10, 26, 22), 25), berlin, october},
        // Five hours behind UTC: 05:00 UTC is the day's first hour, at the axis's left end.
        {"west",
         QDate(2024, 6, 19),
         hours(utc(2024, 6, 19, 5), 2),
         bogota,
         {wall(2024, 6, 19, 0), wall(2024, 6, 19, 1)}},
        {"east", QDate(2024, 6, 19), hours(utc(2024, 6, 18, 15), 1), tokyo, {wall(2024, 6, 19, 0)}},
        // No zone: the instants as they are, in UTC.
        {"no zone", QDate(2024, 6, 19), hours(utc(2024, 6, 19, 5), 1), std::nullopt, {wall(2024, 6, 19, 5)}},
    };
    for (const auto &c : cases) {
        const auto options = TidewellChartOptions::steps(c.detail, c.day, c.zone, utc(2024, 6, 20, 10));
        EXPECT_EQ(times(options), c.xs) << c.name;
        const auto &x = options.xAxis.first();
        EXPECT_EQ(x.min, wall(c.day.year(), c.day.month(), c.day.day(), 0)) << c.name;
        EXPECT_EQ(*x.max - *x.min, 86399999) << c.name;
        EXPECT_EQ(x.tickInterval, 3600000);
        EXPECT_EQ(x.hourLabelFormat, QStringLiteral("%l %p"));
        EXPECT_EQ(options.series.first().type, QStringLiteral("column"));
        EXPECT_FALSE(options.legend->enabled.value());
        EXPECT_FALSE(options.exporting->enabled.value());
        EXPECT_FALSE(options.credits->enabled.value());
    }
}

// The "now" line stands at the tablet user's present wall-clock time; without a zone there is none. Entries without
// a start or a count draw no column; a count of 0 draws one of height 0.
TEST_F(TidewellChartOptionsTest, StepsNowLineAndSkippedEntries)
{
    StepsDetail detail;
    detail.hourly = {{std::nullopt, 5}, {utc(2024, 6, 20, 6), std::nullopt}, {utc(2024, 6, 20, 7), 0}};
    const QDateTime now = utc(2024, 6, 20, 10, 30);
    const struct {
        std::optional<QTimeZone> zone;
        std::optional<double> line;
    } cases[] = {
        {berlin, wall(2024, 6, 20, 12, 30)},
        {tokyo, wall(2024, 6, 20, 19, 30)},
        {QTimeZone::utc(), wall(2024, 6, 20, 10, 30)},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto options = TidewellChartOptions::steps(detail, QDate(2024, 6, 20), c.zone, now);
        EXPECT_EQ(options.xAxis.first().plotLines.first().value, c.line);
        EXPECT_EQ(options.xAxis.first().plotLines.first().dashStyle, QStringLiteral("Dash"));
        ASSERT_EQ(options.series.first().data->size(), 1);
        EXPECT_EQ(options.series.first().data->first().last(), 0);
    }
    EXPECT_EQ(TidewellChartOptions::steps(detail, QDate(2024, 6, 20), berlin, now).title->text,
              QStringLiteral("Steps Today"));
    EXPECT_EQ(TidewellChartOptions::steps(detail, QDate(2024, 6, 19), berlin, now).title->text,
              QStringLiteral("Steps Yesterday"));
    EXPECT_EQ(TidewellChartOptions::steps(detail, QDate(2024, 6, 1), berlin, now).title->text,
              QStringLiteral("Steps June 1, 2024"));
}

// Sleep: bars at the wall-clock times of complete sessions, on a noon-to-noon axis of the device's day that widens
// to hold every bar, also when the first or last session is open.
TEST_F(TidewellChartOptionsTest, SleepBarsOnANoonToNoonAxis)
{
    using S = SleepDetail::SleepSession;
    const struct {
        const char *name;
        QDate day;
        QList<S> sessions;
        std::optional<QTimeZone> zone;
        QList<QList<double>> bars;
        double min;
        double max;
    } cases[] = {
        {"two hours east",
         QDate(2024, 6, 20),
         {{utc(2024, 6, 19, 19, 30), utc(2024, 6, 20, 4, 15)}},
         QTimeZone(7200),
         {{wall(2024, 6, 19, 21, 30), wall(2024, 6, 20, 6, 15)}},
         wall(2024, 6, 19, 12) + 1,
         wall(2024, 6, 20, 12)},
        // The night of the spring change: the session ends after it, each end at its own offset.
        {"Berlin spring",
         QDate(2024, 3, 31),
         {{utc(2024, 3, 30, 21), utc(2024, 3, 31, 5)}, {utc(2024, 3, 31, 6), std::nullopt}},
         berlin,
         {{wall(2024, 3, 30, 22), wall(2024, 3, 31, 7)}},
         wall(2024, 3, 30, 12) + 1,
         wall(2024, 3, 31, 12)},
        {"Berlin autumn",
         QDate(2024, 10, 27),
         {{std::nullopt, utc(2024, 10, 27, 1)}, {utc(2024, 10, 26, 20), utc(2024, 10, 27, 5)}},
         berlin,
         {{wall(2024, 10, 26, 22), wall(2024, 10, 27, 6)}},
         wall(2024, 10, 26, 12) + 1,
         wall(2024, 10, 27, 12)},
        // A long afternoon nap before noon of the day before widens the axis to hold it.
        {"widened",
         QDate(2024, 6, 20),
         {{utc(2024, 6, 19, 8), utc(2024, 6, 19, 9)}, {utc(2024, 6, 20, 11), utc(2024, 6, 20, 13)}},
         QTimeZone::utc(),
         {{wall(2024, 6, 19, 8), wall(2024, 6, 19, 9)}, {wall(2024, 6, 20, 11), wall(2024, 6, 20, 13)}},
         wall(2024, 6, 19, 8),
         wall(2024, 6, 20, 13)},
    };
    for (const auto &c : cases) {
        SleepDetail detail;
        detail.sessions = c.sessions;
        const auto options = TidewellChartOptions::sleep(detail, c.day, c.zone);
        EXPECT_EQ(options.series.first().data, c.bars) << c.name;
        const auto &y = options.yAxis.first();
        EXPECT_EQ(y.min, c.min) << c.name;
        EXPECT_EQ(y.max, c.max) << c.name;
        EXPECT_EQ(y.type, QStringLiteral("datetime"));
        EXPECT_EQ(y.title->text, QStringLiteral("Time"));
        EXPECT_TRUE(options.chart->inverted.value());
        EXPECT_FALSE(options.xAxis.first().visible.value());
    }
    EXPECT_FALSE(TidewellChartOptions::sleep(std::nullopt, QDate(2024, 6, 20), berlin).series.first().data);
}

// The labels read the same whatever zone the process itself has: only the pinned device zone counts.
TEST_F(TidewellChartOptionsTest, LabelsDoNotDependOnTheProcessZone)
{
    SleepDetail detail;
    detail.sessions = {{utc(2024, 10, 26, 20, 30), utc(2024, 10, 27, 5, 45)}};
    QList<QStringList> seen;
    const QByteArray before = qgetenv("TZ");
    for (const char *tz : {"UTC", "Pacific/Kiritimati", "America/Adak"}) {
        qputenv("TZ", tz);
        tzset();
        const auto scene =
            Platform::chartScene(TidewellChartOptions::sleep(detail, QDate(2024, 10, 27), berlin), QFont(), QFont());
        QStringList labels;
        for (const auto &tick : scene.ticks)
            labels << tick.label;
        labels << scene.bars.first().tooltip;
        seen << labels;
    }
    qputenv("TZ", before);
    tzset();
    ASSERT_FALSE(seen.first().isEmpty());
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[0].last(), QStringLiteral("10:30 PM - 6:45 AM"));
}
