/*
 * Converts between dates and text. The fixed-pattern functions borrow a shared formatter from
 * DateFormatterExt, so a replacement set there changes their output too; format(),
 * friendlyString() and fromISO() configure a formatter of their own for each call and leave the
 * shared ones alone.
 */
#include "Core/Extension/Characters.h"
#include "Core/Extension/Date/DateExt.h"
#include "Core/Extension/Date/DateFormatterExt.h"

namespace DateExt {

// An instant at 12:30:05.250 UTC ends in "12:30:05.250000". The text carries no zone mark, so its
// reader has to take it as UTC.
QString apiString(const QDateTime &date)
{
    // Six fraction digits on the wire; the instant only carries milliseconds.
    return DateFormatterExt::api()->string(date) + QLatin1String("000");
}

// The day is the UTC one: 23:30 on December 31 in New York already reads as January 1.
QString monthDayString(const QDateTime &date)
{
    return DateFormatterExt::monthDay()->string(date);
}
QString birthdayString(const QDateTime &date)
{
    return DateFormatterExt::birthday()->string(date);
}
QString birthdayNoYearString(const QDateTime &date)
{
    return DateFormatterExt::birthdayNoYear()->string(date);
}
QString birthdayAPIString(const QDateTime &date)
{
    return DateFormatterExt::birthdayAPI()->string(date);
}
QString year(const QDateTime &date)
{
    return DateFormatterExt::year()->string(date);
}

QString format(const QDateTime &date, const QString &like, const std::optional<QTimeZone> &timezone)
{
    Platform::DateFormatter formatter;
    // With no zone given, the formatter keeps the one it starts with.
    if (timezone)
        formatter.setTimeZone(*timezone);
    formatter.setDateFormat(like);
    return formatter.string(date);
}

QString friendlyString(const QDateTime &date, Platform::DateFormatter::Style dateStyle,
                       Platform::DateFormatter::Style timeStyle, const QTimeZone &timeZone)
{
    Platform::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    formatter.setTimeZone(timeZone);
    return formatter.string(date);
}

// An absent string gives no date. The length is counted in perceived characters, not in UTF-16
// units.
std::optional<QDateTime> from(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    // A day alone has exactly ten characters; anything else must be a full timestamp. No second attempt.
    if (characterCount(*string) == 10)
        return DateFormatterExt::standardShort()->date(*string);
    return DateFormatterExt::standardLong()->date(*string);
}

std::optional<QDateTime> fromISO(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    Platform::DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    formatter.setTimeZone(TimeZoneExt::utc());
    // In Unicode date patterns XXXXX writes a zero offset as "Z", unlike the xxxxx of
    // standardLong().
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX"));
    return formatter.date(*string);
}

} // namespace DateExt
