#pragma once

#include <QList>
#include <QString>

#include <optional>

// The options of a chart view, as plain data: one options object made of option objects, each created empty and
// filled in. An unset value takes the view's default. Times on a "datetime" axis are milliseconds since 1970 shown
// as the UTC wall-clock time they name: callers shift instants into the wall-clock time to be shown.
//
// Date formats use %A (weekday), %b (short month), %e (day), %l (12-hour hour), %M (minutes), %p (AM/PM); a tooltip
// format writes a hovered point's value as {point.x}, {point.y}, {point.low} or {point.high}, a date value as
// {point.x:FORMAT}, the series as {series.name}, and may use <b> and <br>.
namespace Platform {

struct ChartColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    double alpha = 1;
};

struct ChartTitleOptions {
    std::optional<QString> text;
};

struct ChartSettingsOptions {
    // "column" or "columnrange"
    std::optional<QString> type;
    // The axis the user zooms along with a rubber band: "x" or "y".
    std::optional<QString> zoomType;
    // The x axis runs vertically, the y axis horizontally.
    std::optional<bool> inverted;
};

struct ChartPlotLineOptions {
    std::optional<int> width;
    // "Solid" or "Dash"
    std::optional<QString> dashStyle;
    std::optional<ChartColor> color;
    // Not drawn without a value.
    std::optional<double> value;
};

struct ChartAxisOptions {
    std::optional<bool> visible;
    // "datetime" or linear
    std::optional<QString> type;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> tickInterval;
    // The label format of hour ticks.
    std::optional<QString> hourLabelFormat;
    std::optional<ChartTitleOptions> title;
    QList<ChartPlotLineOptions> plotLines;
};

struct ChartTooltipOptions {
    std::optional<QString> headerFormat;
    std::optional<QString> pointFormat;
};

struct ChartColumnRangeOptions {
    std::optional<bool> grouping;
    std::optional<int> borderWidth;
};

struct ChartPlotOptions {
    std::optional<ChartColumnRangeOptions> columnrange;
};

// A column series takes points [x, y]; a column-range series [low, high], placed at 0, 1, 2 … along x.
struct ChartSeriesOptions {
    QString type;
    std::optional<QString> name;
    // Unset: the series has no data.
    std::optional<QList<QList<double>>> data;
};

struct ChartEnabledOptions {
    std::optional<bool> enabled;
};

struct ChartLoadingOptions { };

struct ChartOptions {
    std::optional<ChartSettingsOptions> chart;
    std::optional<ChartTitleOptions> title;
    QList<ChartAxisOptions> xAxis;
    QList<ChartAxisOptions> yAxis;
    std::optional<ChartTooltipOptions> tooltip;
    std::optional<ChartPlotOptions> plotOptions;
    std::optional<ChartEnabledOptions> legend;
    QList<ChartSeriesOptions> series;
    std::optional<ChartEnabledOptions> exporting;
    std::optional<ChartEnabledOptions> credits;
    std::optional<ChartLoadingOptions> loading;
};

} // namespace Platform
