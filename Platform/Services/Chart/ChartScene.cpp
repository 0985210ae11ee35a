/*
 * Turns chart options into a scene of ranges, ticks, bars, lines and finished texts that a
 * renderer can draw without the options. chartScene() first settles which option axis carries
 * time, then builds the bars and derives from them the ranges the options leave open. Ticks
 * follow, as they need the final time range. Tooltip dates and hour labels both go through
 * DateTexts, which has chartDatePattern() translate the %-tokens.
 */
#include "Platform/Services/Chart/ChartScene.h"

#include "Platform/Foundation/DateFormatter.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Platform {

namespace {

constexpr double hour = 3600000;
// The part of its slot a bar fills on either side of its centre, leaving 0.3 of the slot as a gap.
// Columns scale it by the point range; rows sit one unit apart and use it directly.
constexpr double barHalfWidth = 0.35;

// Formats chart dates in UTC, one formatter per format.
class DateTexts {
public:
    QString format(const QString &format, double milliseconds)
    {
        std::shared_ptr<DateFormatter> &formatter = formatters[format];
        if (!formatter) {
            formatter = std::make_shared<DateFormatter>();
            formatter->setTimeZone(QTimeZone::utc());
            formatter->setDateFormat(chartDatePattern(format));
        }
        // Rounding down rather than towards zero keeps fractions before 1970 in the right
        // millisecond: -0.5 becomes -1, not 0.
        return formatter->string(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(milliseconds)), QTimeZone::utc()));
    }

private:
    QHash<QString, std::shared_ptr<DateFormatter>> formatters;
};

QString number(double value)
{
    // Whole values avoid the six significant digits of QString::number(double), which would write
    // 1234567 as 1.23457e+06. Below 1e15 the cast to qint64 is exact; larger values take the
    // general form.
    return value == std::floor(value) && std::abs(value) < 1e15 ? QString::number(qint64(value))
                                                                : QString::number(value);
}

// Fills {point.NAME}, {point.NAME:FORMAT} and {series.name}; the rest is copied.
QString fill(const QString &format, const QHash<QString, double> &point, const QString &seriesName, DateTexts &dates)
{
    // Group 1 tells the series name from a point value, group 2 is the value's name, group 3 the
    // date format without one leading space. "{point.x:%l %p}" gives "x" and "%l %p".
    static const QRegularExpression placeholder(
        QStringLiteral("\\{(point\\.(\\w+)|series\\.name)(?::\\s?([^}]*))?\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += format.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        if (m.captured(1) == QLatin1String("series.name")) {
            out += seriesName;
            continue;
        }
        const auto value = point.constFind(m.captured(2));
        if (value == point.constEnd())
            continue;
        out += m.captured(3).isEmpty() ? number(*value) : dates.format(m.captured(3), *value);
    }
    return out + format.mid(from);
}

// A round top for a value axis: 1, 2 or 5 times a power of ten, above the largest value.
double niceCeiling(double value)
{
    if (value <= 0)
        return 1;
    // For 42 the power is 10; 10 and 20 are too small, so the top is 50. For 52.5 the step of 50
    // is too small as well and the top is 100.
    const double power = std::pow(10, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= value)
            return m * power;
    return 10 * power;
}

} // namespace

QString chartDatePattern(const QString &format)
{
    static const QHash<QChar, QString> tokens = {
        {u'A', QStringLiteral("EEEE")}, {u'b', QStringLiteral("MMM")}, {u'e', QStringLiteral("d")},
        {u'l', QStringLiteral("h")},    {u'M', QStringLiteral("mm")},  {u'p', QStringLiteral("a")},
    };
    QString pattern;
    QString literal;
    // Literal text is gathered into one quoted run, with quotes inside it doubled, or the
    // formatter would read its letters as date fields. "%l:%M %p" comes out as h':'mm' 'a.
    auto flush = [&] {
        if (literal.isEmpty())
            return;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        pattern += QLatin1Char('\'') + literal + QLatin1Char('\'');
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && tokens.contains(format[i + 1])) {
            flush();
            pattern += tokens.value(format[++i]);
        } else {
            literal += format[i];
        }
    }
    flush();
    return pattern;
}

Charts::Scene chartScene(const ChartOptions &options, const QFont &titleFont, const QFont &labelFont)
{
    Charts::Scene scene;
    scene.titleFont = titleFont;
    scene.labelFont = labelFont;
    if (options.title)
        scene.title = options.title->text.value_or(QString());

    const ChartSettingsOptions settings = options.chart.value_or(ChartSettingsOptions{});
    const bool inverted = settings.inverted.value_or(false);
    const bool ranges = settings.type.value_or(QStringLiteral("column")) == QLatin1String("columnrange");
    // Inverting swaps the roles of the two axes, so the scene's time axis stays horizontal either
    // way. The first axis of a list counts; an empty list gives an axis with nothing set.
    const ChartAxisOptions timeAxis = (inverted ? options.yAxis : options.xAxis).value(0, ChartAxisOptions{});
    const ChartAxisOptions valueAxis = (inverted ? options.xAxis : options.yAxis).value(0, ChartAxisOptions{});
    const QString zoom = settings.zoomType.value_or(QString());
    scene.zoomsAlongTime = zoom == (inverted ? QLatin1String("y") : QLatin1String("x"));
    scene.rows = ranges;

    const ChartSeriesOptions series = options.series.value(0, ChartSeriesOptions{});
    scene.seriesName = series.name.value_or(QString());
    const QList<QList<double>> data = series.data.value_or(QList<QList<double>>{});
    const ChartTooltipOptions tooltip = options.tooltip.value_or(ChartTooltipOptions{});
    const QString header = tooltip.headerFormat.value_or(QString());
    const QString pointFormat =
        tooltip.pointFormat.value_or(ranges ? QStringLiteral("{series.name}: <b>{point.low} - {point.high}</b>")
                                            : QStringLiteral("{series.name}: <b>{point.y}</b>"));
    DateTexts dates;

    // A column is as wide as most of the closest distance between two columns, an hour when there is none.
    QList<double> xs;
    for (const QList<double> &p : data)
        if (p.size() >= 2 && !ranges)
            xs << p[0];
    std::sort(xs.begin(), xs.end());
    // The tick interval, or an hour, is the upper bound, and closer columns narrow it. Columns at
    // 0 and 1800000 with hourly ticks give 1800000, so each reaches 630000 to either side. Equal
    // positions are passed over because a distance of zero would leave no width.
    double pointRange = timeAxis.tickInterval.value_or(hour);
    for (qsizetype i = 1; i < xs.size(); ++i)
        if (xs[i] > xs[i - 1])
            pointRange = std::min(pointRange, xs[i] - xs[i - 1]);

    double dataMin = std::numeric_limits<double>::max();
    double dataMax = std::numeric_limits<double>::lowest();
    double valueTop = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QList<double> &p = data[i];
        if (p.size() < 2)
            continue;
        Charts::Scene::Bar bar;
        QHash<QString, double> point;
        if (ranges) {
            // The row is the point's index in the data, so a point skipped as too short leaves its
            // row empty instead of moving the later ones.
            bar = {p[0], p[1], double(i) - barHalfWidth, double(i) + barHalfWidth, {}};
            point = {{QStringLiteral("x"), double(i)}, {QStringLiteral("low"), p[0]}, {QStringLiteral("high"), p[1]}};
        } else {
            bar = {p[0] - pointRange * barHalfWidth, p[0] + pointRange * barHalfWidth, 0, p[1], {}};
            // A column wholly outside a fixed time range is never drawn, nor does it raise the value axis.
            if ((timeAxis.min && bar.timeTo <= *timeAxis.min) || (timeAxis.max && bar.timeFrom >= *timeAxis.max))
                continue;
            point = {{QStringLiteral("x"), p[0]}, {QStringLiteral("y"), p[1]}};
            valueTop = std::max(valueTop, p[1]);
        }
        bar.tooltip = fill(header, point, scene.seriesName, dates) + fill(pointFormat, point, scene.seriesName, dates);
        dataMin = std::min(dataMin, bar.timeFrom);
        dataMax = std::max(dataMax, bar.timeTo);
        scene.bars << bar;
    }

    const bool hasData = dataMin <= dataMax;
    scene.timeMin = timeAxis.min.value_or(hasData ? dataMin : 0);
    scene.timeMax = timeAxis.max.value_or(hasData ? dataMax : scene.timeMin + 24 * hour);
    if (scene.timeMax <= scene.timeMin)
        scene.timeMax = scene.timeMin + hour;
    scene.timeAxisVisible = timeAxis.visible.value_or(true);
    scene.timeTitle = timeAxis.title ? timeAxis.title->text.value_or(QString()) : QString();
    if (timeAxis.tickInterval && *timeAxis.tickInterval > 0) {
        const double interval = *timeAxis.tickInterval;
        const QString format = timeAxis.hourLabelFormat.value_or(QStringLiteral("%l %p"));
        // Ticks fall on multiples of the interval counted from 1970, not from the start of the
        // range: with hourly ticks and a start at 5400000 the first is at 7200000. The loop ends
        // because the interval was checked to be positive.
        for (double at = std::ceil(scene.timeMin / interval) * interval; at <= scene.timeMax; at += interval)
            scene.ticks << Charts::Scene::Tick{at, dates.format(format, at)};
    }

    scene.valueAxisVisible = valueAxis.visible.value_or(true);
    scene.valueTitle = valueAxis.title ? valueAxis.title->text.value_or(QString()) : QString();
    if (ranges) {
        // Rows are centred on whole numbers, so half a unit is added at both ends: three points
        // give -0.5 to 2.5, none gives -0.5 to 0.5.
        scene.valueMin = -0.5;
        scene.valueMax = std::max<double>(1, double(data.size())) - 0.5;
    } else {
        scene.valueMin = valueAxis.min.value_or(0);
        // The five per cent is headroom above the tallest column: 95 becomes 99.75 and gets a top
        // of 100, while 100 becomes 105 and gets 200.
        scene.valueMax = valueAxis.max.value_or(niceCeiling(valueTop * 1.05));
    }

    for (const ChartPlotLineOptions &line : timeAxis.plotLines) {
        if (!line.value)
            continue;
        const ChartColor color = line.color.value_or(ChartColor{});
        scene.lines << Charts::Scene::Line{
            *line.value, line.width.value_or(1), line.dashStyle.value_or(QString()) == QLatin1String("Dash"),
            QColor(color.red, color.green, color.blue, int(std::lround(color.alpha * 255)))};
    }
    return scene;
}

} // namespace Platform
