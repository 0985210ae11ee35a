#include "Core/Extension/Date/DateExt.h"

#include "Core/Localization/Categories/DateTime.h"

#include <QMutex>

#include <cstdlib>

namespace DateExt {

namespace {

QMutex tableLock;

QList<UnitLength> &table()
{
    // A year of 31,540,000 s and a month of a twelfth of 365 days, as the texts have always counted them.
    static QList<UnitLength> entries{{DateContextUnit::year, 31540000}, {DateContextUnit::month, 2628000},
                                     {DateContextUnit::week, 604800},   {DateContextUnit::day, 86400},
                                     {DateContextUnit::hour, 3600},     {DateContextUnit::minute, 60}};
    return entries;
}

// Rounds toward minus infinity, unlike C++ division.
std::int64_t floorDivide(std::int64_t value, std::int64_t by)
{
    const std::int64_t quotient = value / by;
    return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

QList<UnitLength> seconds()
{
    QMutexLocker lock(&tableLock);
    return table();
}

void setSeconds(const QList<UnitLength> &entries)
{
    QMutexLocker lock(&tableLock);
    table() = entries;
}

QString contextual(const QDateTime &date, const QDateTime &now)
{
    std::int64_t milliseconds = 0;
    if (!date.isValid() || !now.isValid()
        || __builtin_sub_overflow(date.toMSecsSinceEpoch(), now.toMSecsSinceEpoch(), &milliseconds))
        return LocalizedString::DateTime::longAgo();
    // Past dates count the elapsed time rounded up to the next whole second, future ones the rest rounded down.
    const std::int64_t n = std::llabs(floorDivide(milliseconds, 1000));
    for (const UnitLength &entry : seconds()) {
        if (entry.value > 0 && entry.value < n) {
            const std::int64_t numeral = n / entry.value;
            return LocalizedString::DateTime::contextual(numeral, entry.unit, numeral != 1);
        }
    }
    return LocalizedString::DateTime::secondsAgo();
}

bool isToday(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    return date.toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

bool isYesterday(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    return date.toTimeZone(zone).date() == now.toTimeZone(zone).date().addDays(-1);
}

QDateTime startOfMonth(const QDateTime &date, const QTimeZone &zone)
{
    const QDate local = date.toTimeZone(zone).date();
    // startOfDay() gives the first existing instant when midnight falls in a daylight-saving gap.
    return QDate(local.year(), local.month(), 1).startOfDay(zone).toUTC();
}

QDateTime endOfMonth(const QDateTime &date, const QTimeZone &zone)
{
    const QDate local = date.toTimeZone(zone).date();
    return QDate(local.year(), local.month(), 1).addMonths(1).addDays(-1).startOfDay(zone).toUTC();
}

QDateTime startOfPreviousMonth(const QDateTime &date, const QTimeZone &zone)
{
    const QDate local = date.toTimeZone(zone).date();
    return QDate(local.year(), local.month(), 1).addMonths(-1).startOfDay(zone).toUTC();
}

QDateTime endOfPreviousMonth(const QDateTime &date, const QTimeZone &zone)
{
    return endOfMonth(startOfPreviousMonth(date, zone), zone);
}

std::int64_t secondsUntil(const QDateTime &date, const QDateTime &now)
{
    return (date.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
}

QDateTime convertTo(const QDateTime &date, const QTimeZone &timeZone)
{
    return date.toUTC().addSecs(timeZone.offsetFromUtc(date));
}

} // namespace DateExt
