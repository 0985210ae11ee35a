#pragma once

#include "Platform/Services/Chart/ChartOptions.h"
#include "Platform/Services/Charts/ChartRenderer.h"

namespace Platform {

// A chart format with %-tokens as the date pattern of the date formatter: "%l:%M %p" is "h:mm a".
QString chartDatePattern(const QString &format);

// What the options come to on screen: ranges, hour labels, bars with their tooltips, lines. Dates are written in
// UTC, in the user's locale, so the labels read the same whatever zone the process has.
Charts::Scene chartScene(const ChartOptions &options, const QFont &titleFont, const QFont &labelFont);

} // namespace Platform
