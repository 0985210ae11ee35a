#pragma once

#include "Core/Extension/Date/DateContextUnit.h"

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
// The age text of a date for a count and a unit: "Seconds ago" for seconds, the unit's singular text when plural is
// false, else its plural format filled with numeral.
QString contextual(qint64 numeral, DateContextUnit unit, bool plural);

} // namespace LocalizedString::DateTime
