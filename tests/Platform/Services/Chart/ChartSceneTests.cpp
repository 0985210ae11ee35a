/*
 * Checks how chart options turn into a scene of bars, ticks, lines and tooltips, and that the view
 * can draw such options. Most tests build the options, pass them to chartScene() and inspect the
 * plain result without a window; the last one goes through the view. Timestamps are milliseconds
 * whose UTC reading is the time to show, so labels must come out the same in every time zone.
 */
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/Chart/ChartScene.h"
#include "Platform/Services/Chart/ChartView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimeZone>

using namespace Platform;

namespace {

const double hour = 3600000;
const double may1 = double(QDateTime(QDate(2024, 5, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());

// Builds a day's column chart from {time, value} pairs. Only the data varies, so the tests can
// rely on the axis, lines and tooltip set here.
ChartOptions columns(QList<QList<double>> data)
{
    ChartOptions o;
    o.chart = ChartSettingsOptions{"column", "x", std::nullopt};
    o.title = ChartTitleOptions{"Steps Today"};
    ChartAxisOptions x;
    x.visible = true;
    x.type = "datetime";
    x.min = may1;
    // One millisecond short of 24 hours: hourly ticks then fall on hours 0 to 23, which makes 24,
    // and the next midnight gets none.
    x.max = may1 + 86399999;
    x.tickInterval = hour;
    x.hourLabelFormat = "%l %p";
    // The first line is at 10:30 AM, inside the range; the second, 30 hours in, is at 6 AM on the
    // next day and outside it.
    x.plotLines = {ChartPlotLineOptions{2, "Dash", ChartColor{255, 0, 0, 0.3}, may1 + 10.5 * hour},
                   ChartPlotLineOptions{2, "Dash", ChartColor{255, 0, 0, 0.3}, may1 + 30 * hour}};
    o.xAxis = {x};
    ChartAxisOptions y;
    y.min = 0;
    y.title = ChartTitleOptions{""};
    o.yAxis = {y};
    o.tooltip = ChartTooltipOptions{"<b>{point.x: %A, %b %e, %l:%M %p}</b><br>", std::nullopt};
    o.series = {ChartSeriesOptions{"column", "Steps", std::move(data)}};
    return o;
}

} // namespace

TEST(ChartScene, DateFormatsBecomeFormatterPatterns)
{
    // Literal text is put in quotes and an apostrophe in it is doubled, so that its letters are
    // not read as pattern letters. A percent sign at the end, or before an unknown letter, stays
    // as text.
    const QList<std::pair<QString, QString>> cases = {
        {"%l %p", "h' 'a"},       {" %A, %b %e, %l:%M %p", "' 'EEEE', 'MMM' 'd', 'h':'mm' 'a"},
        {"it's %l", "'it''s 'h"}, {"100%", "'100%'"},
        {"%q", "'%q'"},
    };
    for (const auto &[format, pattern] : cases)
        EXPECT_EQ(chartDatePattern(format), pattern) << format.toStdString();
}

TEST(ChartScene, ColumnsHourLabelsAndLinesReadTheSameInEveryZone)
{
    for (const char *zone : {"America/Los_Angeles", "Asia/Kolkata", "UTC"}) {
        // The zone and locale are shared by the whole process, so they are set anew on each pass
        // and cleared after the loop, or later tests would inherit them.
        DateFormatEnvironment::setTimeZone(QTimeZone(zone));
        DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        const Charts::Scene scene =
            chartScene(columns({{may1 + 9 * hour, 420}, {may1 + 9 * hour, 0}, {may1 + 13 * hour, 1234.5}}), {}, {});
        EXPECT_EQ(scene.title, "Steps Today");
        ASSERT_EQ(scene.ticks.size(), 24) << zone;
        EXPECT_EQ(scene.ticks.first().label, "12 AM") << zone;
        EXPECT_EQ(scene.ticks[13].label, "1 PM") << zone;
        EXPECT_DOUBLE_EQ(scene.timeMax - scene.timeMin, 86399999);
        // Two columns at the same hour, one of height 0.
        ASSERT_EQ(scene.bars.size(), 3);
        // The column of height 0 keeps its place among the bars instead of being skipped.
        EXPECT_DOUBLE_EQ(scene.bars[1].valueTo, 0);
        // A bar is given as a span of time around its point, with 9 AM strictly inside it.
        EXPECT_LT(scene.bars[0].timeFrom, may1 + 9 * hour);
        EXPECT_GT(scene.bars[0].timeTo, may1 + 9 * hour);
        EXPECT_EQ(scene.bars[0].tooltip.toStdString(), "<b>Wednesday, May 1, 9:00 AM</b><br>Steps: <b>420</b>") << zone;
        EXPECT_GE(scene.valueMax, 1234.5);
        EXPECT_EQ(scene.valueMin, 0);
        EXPECT_TRUE(scene.zoomsAlongTime);
        EXPECT_FALSE(scene.rows);
        // Both lines are handed on; the one outside the range is not drawn by the renderer.
        ASSERT_EQ(scene.lines.size(), 2);
        EXPECT_TRUE(scene.lines[0].dashed);
        // An opacity of 0.3 becomes 0.3 * 255 = 76.5, rounded to 77.
        EXPECT_EQ(scene.lines[0].color, QColor(255, 0, 0, 77));
    }
    DateFormatEnvironment::setTimeZone(std::nullopt);
    DateFormatEnvironment::setLocale(std::nullopt);

    // No data at all still gives the day's axis and labels.
    const Charts::Scene empty = chartScene(columns({}), {}, {});
    EXPECT_TRUE(empty.bars.isEmpty());
    EXPECT_EQ(empty.ticks.size(), 24);

    // A week of hours on a day's axis: the other days' columns are dropped and leave the value axis to the day's.
    const Charts::Scene day = chartScene(
        columns({{may1 - 2 * hour, 9000}, {may1 + 0 * hour, 300}, {may1 + 23 * hour, 500}, {may1 + 26 * hour, 9000}}),
        {}, {});
    ASSERT_EQ(day.bars.size(), 2);
    EXPECT_DOUBLE_EQ(day.bars[1].valueTo, 500);
    EXPECT_LT(day.valueMax, 9000);
    EXPECT_GE(day.valueMax, 500);
}

// With the chart inverted, the y axis carries the time and each {low, high} pair becomes a bar in
// a row of its own. The hidden x axis turns into the hidden value axis.
TEST(ChartScene, InvertedRangesAreRowsAlongATimeAxis)
{
    ChartOptions o;
    o.chart = ChartSettingsOptions{"columnrange", "y", true};
    ChartAxisOptions x;
    x.visible = false;
    o.xAxis = {x};
    ChartAxisOptions y;
    // The extra millisecond puts noon itself just outside the range, so the first whole hour is 1
    // PM. The upper end is exactly noon and is included, which gives 24 ticks.
    y.min = may1 - 12 * hour + 1;
    y.max = may1 + 12 * hour;
    y.tickInterval = hour;
    y.type = "datetime";
    y.hourLabelFormat = "%l %p";
    y.title = ChartTitleOptions{"Time"};
    o.yAxis = {y};
    o.tooltip = ChartTooltipOptions{"", "{point.low:%l:%M %p} - {point.high:%l:%M %p}"};
    o.series = {ChartSeriesOptions{
        "columnrange", "Sleep",
        QList<QList<double>>{{may1 - 2.5 * hour, may1 + 6.25 * hour}, {may1 + 7 * hour, may1 + 7.5 * hour}}}};
    const Charts::Scene scene = chartScene(o, {}, {});
    EXPECT_TRUE(scene.rows);
    EXPECT_TRUE(scene.zoomsAlongTime);
    EXPECT_FALSE(scene.valueAxisVisible);
    EXPECT_EQ(scene.timeTitle, "Time");
    ASSERT_EQ(scene.bars.size(), 2);
    // 2.5 hours before midnight to 6.25 hours after it.
    EXPECT_EQ(scene.bars[0].tooltip, "9:30 PM - 6:15 AM");
    // The first row ends before the second begins, so the bars never overlap across the rows.
    EXPECT_LT(scene.bars[0].valueTo, scene.bars[1].valueFrom);
    // 1 PM on the day before to noon.
    ASSERT_EQ(scene.ticks.size(), 24);
    EXPECT_EQ(scene.ticks.first().label, "1 PM");
    EXPECT_EQ(scene.ticks.last().label, "12 PM");
}

TEST(ChartScene, TheViewDrawsWithTheModuleAndReplacesItsOptions)
{
    ASSERT_TRUE(ChartView::preload());
    ChartView view;
    view.resize(360, 300);
    view.setOptions(columns({{may1 + 9 * hour, 420}}));
    // Options are replaced as a whole: the column set just before must not linger when the new
    // data is empty.
    view.setOptions(columns({}));
    EXPECT_TRUE(view.options().series.first().data->isEmpty());
    view.show();
    const QImage drawn = view.grab().toImage();
    // Shows only that an image came out, not what is on it.
    EXPECT_FALSE(drawn.isNull());
}
