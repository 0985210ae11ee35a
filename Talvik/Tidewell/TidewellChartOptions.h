#pragma once

#include "Core/API/Response/Connect/DayDetail.h"
#include "Platform/Services/Chart/ChartOptions.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The options of the day's two charts, built from what the day page loaded. Every time handed to a chart is a
// wall-clock time written as milliseconds read in UTC: an instant is moved by its zone's offset at that instant, so
// the hours of a day with a clock change still land on their own wall-clock hours. The axes span the device's
// calendar day; the columns, the bars and the "now" line are in the tablet user's zone.
namespace TidewellChartOptions {

// The instant as the wall-clock time in the zone, in UTC-read milliseconds (not rounded).
double wallClockMillis(const QDateTime &instant, const QTimeZone &zone);

// Hourly steps as columns over the day, midnight to the day's last millisecond, with a dashed line at the present
// moment when a zone is given.
Platform::ChartOptions steps(const std::optional<StepsDetail> &details, const std::optional<QDate> &day,
                             const std::optional<QTimeZone> &zone, const QDateTime &now);

// The night's complete sessions as bars across a noon-to-noon axis, widened to hold every bar.
Platform::ChartOptions sleep(const std::optional<SleepDetail> &details, const std::optional<QDate> &day,
                             const std::optional<QTimeZone> &zone);

} // namespace TidewellChartOptions
