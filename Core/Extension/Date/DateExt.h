#pragma once

#include "Core/Extension/Date/DateContextUnit.h"
#include "Core/Extension/Date/TimeZoneExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/DateFormatter.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Dates are instants (QDateTime, UTC unless a zone is named). "now" defaults to the clock and the device's calendar
// zone to TimeZoneExt::current(); tests pass both.
namespace DateExt {

struct UnitLength {
    DateContextUnit unit;
    std::int64_t value; // seconds

    friend bool operator==(const UnitLength &, const UnitLength &) = default;
};

// Unit lengths, largest first; the first entry shorter than the distance wins.
QList<UnitLength> seconds();
void setSeconds(const QList<UnitLength> &table);

// "3 hours ago" and the like; future dates read the same way.
QString contextual(const QDateTime &date, const QDateTime &now = Platform::DateFormatEnvironment::now());

bool isToday(const QDateTime &date, const QDateTime &now = Platform::DateFormatEnvironment::now(),
             const QTimeZone &zone = TimeZoneExt::current());
bool isYesterday(const QDateTime &date, const QDateTime &now = Platform::DateFormatEnvironment::now(),
                 const QTimeZone &zone = TimeZoneExt::current());

// Month boundaries in the device's zone: first instant of the month, and the start of its last day.
QDateTime startOfMonth(const QDateTime &date, const QTimeZone &zone = TimeZoneExt::current());
QDateTime endOfMonth(const QDateTime &date, const QTimeZone &zone = TimeZoneExt::current());
QDateTime startOfPreviousMonth(const QDateTime &date, const QTimeZone &zone = TimeZoneExt::current());
QDateTime endOfPreviousMonth(const QDateTime &date, const QTimeZone &zone = TimeZoneExt::current());

// Whole seconds from now until the date, truncated toward zero.
std::int64_t secondsUntil(const QDateTime &date, const QDateTime &now = Platform::DateFormatEnvironment::now());

// The date shifted by the zone's offset from UTC at that instant, so that a UTC display shows the zone's wall-clock
// time then, on either side of a daylight-saving change.
QDateTime convertTo(const QDateTime &date, const QTimeZone &timeZone);

// Texts through the shared formatters.
QString apiString(const QDateTime &date);
QString monthDayString(const QDateTime &date);
QString birthdayString(const QDateTime &date);
QString birthdayNoYearString(const QDateTime &date);
QString birthdayAPIString(const QDateTime &date);
QString year(const QDateTime &date);

// The date in a pattern, in the given zone or the device's.
QString format(const QDateTime &date, const QString &like, const std::optional<QTimeZone> &timezone);

// The date in the user's locale with localized styles.
QString friendlyString(const QDateTime &date,
                       Platform::DateFormatter::Style dateStyle = Platform::DateFormatter::Style::longStyle,
                       Platform::DateFormatter::Style timeStyle = Platform::DateFormatter::Style::noStyle,
                       const QTimeZone &timeZone = TimeZoneExt::current());

// A day ("yyyy-MM-dd", 10 characters, midnight in the device's zone) or a full timestamp with offset.
std::optional<QDateTime> from(const std::optional<QString> &string);

// An internet date-time: whole seconds and "Z" or a numeric offset.
std::optional<QDateTime> fromISO(const std::optional<QString> &string);

} // namespace DateExt
