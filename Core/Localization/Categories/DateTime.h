#pragma once

#include <QString>
#include <QtGlobal>

namespace LocalizedString::DateTime {

QString oneMinuteAgo();
QString oneHourAgo();
QString oneDayAgo();
QString oneWeekAgo();
QString oneMonthAgo();
QString oneYearAgo();
QString formatMinutesAgo();
QString formatHoursAgo();
QString formatDaysAgo();
QString formatWeeksAgo();
QString formatMonthsAgo();
QString formatYearsAgo();
QString secondsAgo();
QString longAgo();
QString today();
QString yesterday();

} // namespace LocalizedString::DateTime

namespace LocalizedString::DateTime {

namespace detail {
// unitIndex follows the order second, minute, hour, day, week, month, year.
QString contextual(qint64 numeral, int unitIndex, bool plural);
} // namespace detail

// The age text of a date for a count and a unit (a `DateContextUnit`): "Seconds ago" for seconds, the unit's
// singular text when plural is false, else its plural format filled with numeral.
template <typename Unit>
QString contextual(qint64 numeral, Unit unit, bool plural)
{
    int index = 0;
    switch (unit) {
    case Unit::second: index = 0; break;
    case Unit::minute: index = 1; break;
    case Unit::hour: index = 2; break;
    case Unit::day: index = 3; break;
    case Unit::week: index = 4; break;
    case Unit::month: index = 5; break;
    case Unit::year: index = 6; break;
    }
    return detail::contextual(numeral, index, plural);
}

} // namespace LocalizedString::DateTime
