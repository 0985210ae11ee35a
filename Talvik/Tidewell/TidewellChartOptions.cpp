/*
 * Turns the loaded details of a day into complete option sets for a step chart and a sleep chart.
 * Both functions follow the same path: entries with missing values are dropped, the rest become
 * pairs of numbers, and the axes, series and tooltip are filled around them. Points and axis
 * limits both go through wallClockMillis, which is what lets them share one scale although they
 * may use different zones. Nothing is stored between calls, and the present moment is passed in by
 * the caller.
 */
#include "Talvik/Tidewell/TidewellChartOptions.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/LocalizedString.h"

#include <cmath>

namespace {

constexpr double hourMillis = 3600000;
// 24 × 3600000 - 1, so an axis that starts at midnight ends at 23:59:59.999 and leaves out the
// next midnight.
constexpr double dayLessOneMillis = 86399999;

// Halves away from zero, as the axis bounds are rounded.
double rounded(double millis)
{
    return std::round(millis);
}

// The start of the device's calendar day, as a wall-clock time of the device's zone.
double dayStartMillis(const QDate &day)
{
    const QTimeZone device = TimeZoneExt::current();
    return TidewellChartOptions::wallClockMillis(QDateTime(day, QTime(0, 0), device), device);
}

std::optional<QDateTime> asDateTime(const std::optional<QDate> &day)
{
    if (!day)
        return std::nullopt;
    // Noon is far from both midnights, so a shift of a few hours in formatting cannot put another
    // date in the title.
    return QDateTime(*day, QTime(12, 0), TimeZoneExt::current());
}

// What every chart of the day shares: no export menu, no credits, no legend.
void shared(Platform::ChartOptions &options)
{
    options.exporting = Platform::ChartEnabledOptions{false};
    options.credits = Platform::ChartEnabledOptions{false};
    options.legend = Platform::ChartEnabledOptions{false};
    options.loading = Platform::ChartLoadingOptions{};
}

} // namespace

namespace TidewellChartOptions {

double wallClockMillis(const QDateTime &instant, const QTimeZone &zone)
{
    // For example, 14:00 UTC in a zone five hours behind becomes 09:00 read as UTC, which is
    // 32400000 ms after that day's midnight.
    return double(DateExt::convertTo(instant, zone).toMSecsSinceEpoch());
}

Platform::ChartOptions steps(const std::optional<StepsDetail> &details, const std::optional<QDate> &day,
                             const std::optional<QTimeZone> &zone, const QDateTime &now)
{
    Platform::ChartOptions options;
    options.chart = Platform::ChartSettingsOptions{QStringLiteral("column"), QStringLiteral("x"), std::nullopt};
    options.title = Platform::ChartTitleOptions{LocalizedString::Tidewell::Steps::title(asDateTime(day))};

    Platform::ChartAxisOptions x;
    x.visible = true;
    x.type = QStringLiteral("datetime");
    // Without a day the limits stay unset, here and in the sleep chart.
    if (day) {
        const double start = dayStartMillis(*day);
        x.min = rounded(start);
        x.max = rounded(start + dayLessOneMillis);
    }
    x.tickInterval = hourMillis;
    x.hourLabelFormat = QStringLiteral("%l %p");
    Platform::ChartPlotLineOptions nowLine;
    nowLine.width = 2;
    nowLine.dashStyle = QStringLiteral("Dash");
    nowLine.color = Platform::ChartColor{255, 0, 0, 0.3};
    // Without a zone the line stays in the list but gets no value.
    if (zone)
        nowLine.value = rounded(wallClockMillis(now, *zone));
    x.plotLines = {nowLine};
    options.xAxis = {x};

    Platform::ChartAxisOptions y;
    y.min = 0;
    y.title = Platform::ChartTitleOptions{QString()};
    options.yAxis = {y};

    options.tooltip =
        Platform::ChartTooltipOptions{QStringLiteral("<b>{point.x: %A, %b %e, %l:%M %p}</b><br>"), std::nullopt};
    options.plotOptions = Platform::ChartPlotOptions{};

    Platform::ChartSeriesOptions series;
    series.type = QStringLiteral("column");
    series.name = LocalizedString::Tidewell::Steps::title();
    QList<QList<double>> points;
    if (details) {
        for (const auto &hour : details->hourly) {
            // An hour without a start or a count gives no point, rather than a point of zero.
            if (!hour.start || !hour.steps)
                continue;
            const double count = double(*hour.steps);
            // Counts beyond 2^53 would be drawn at another height: they are left out.
            if (qint64(count) != *hour.steps || std::abs(count) > 9007199254740992.0)
                continue;
            // Without a zone the instant is used unshifted, which places the column at its UTC
            // hour.
            const double t = zone ? wallClockMillis(*hour.start, *zone) : double(hour.start->toMSecsSinceEpoch());
            points.append({t, count});
        }
    }
    series.data = points;
    options.series = {series};
    shared(options);
    return options;
}

Platform::ChartOptions sleep(const std::optional<SleepDetail> &details, const std::optional<QDate> &day,
                             const std::optional<QTimeZone> &zone)
{
    Platform::ChartOptions options;
    options.chart = Platform::ChartSettingsOptions{QStringLiteral("columnrange"), QStringLiteral("y"), true};
    options.title = Platform::ChartTitleOptions{LocalizedString::Tidewell::Sleep::title(asDateTime(day))};

    Platform::ChartAxisOptions x;
    x.visible = false;
    options.xAxis = {x};

    // The points are collected before the y axis is set up, because its limits depend on them.
    QList<QList<double>> points;
    if (details) {
        for (const auto &session : details->sessions) {
            // A bar needs both ends, so a session still lacking one is left out of the series and
            // of the axis limits.
            if (!session.start || !session.end)
                continue;
            const auto ms = [&](const QDateTime &t) {
                return zone ? wallClockMillis(t, *zone) : double(t.toMSecsSinceEpoch());
            };
            points.append({ms(*session.start), ms(*session.end)});
        }
    }

    Platform::ChartAxisOptions y;
    if (day) {
        // Noon to noon of the device's day, widened so that no complete session falls off the axis.
        const double noon = dayStartMillis(*day) + 43200000.0;
        // Starts one millisecond after noon of the previous day. With no session outside, the axis
        // spans 86399999 ms; a session that ends at 13:00 moves the upper limit from 12:00 to
        // 13:00.
        double min = noon - dayLessOneMillis;
        double max = noon;
        for (const auto &point : points) {
            // Both ends are compared with both limits, so the axis holds a session even if its end
            // lies before its start.
            min = std::min({min, point[0], point[1]});
            max = std::max({max, point[0], point[1]});
        }
        y.min = rounded(min);
        y.max = rounded(max);
    }
    y.tickInterval = hourMillis;
    y.type = QStringLiteral("datetime");
    y.hourLabelFormat = QStringLiteral("%l %p");
    y.title = Platform::ChartTitleOptions{LocalizedString::time()};
    options.yAxis = {y};

    Platform::ChartSeriesOptions series;
    series.type = QStringLiteral("columnrange");
    series.name = LocalizedString::Tidewell::Sleep::title();
    // With details but no complete session the data is set to an empty list; without details it is
    // not set at all.
    if (details)
        series.data = points;
    options.series = {series};

    options.plotOptions = Platform::ChartPlotOptions{Platform::ChartColumnRangeOptions{true, 0}};
    options.tooltip =
        Platform::ChartTooltipOptions{QString(), QStringLiteral("{point.low:%l:%M %p} - {point.high:%l:%M %p}")};
    shared(options);
    return options;
}

} // namespace TidewellChartOptions
