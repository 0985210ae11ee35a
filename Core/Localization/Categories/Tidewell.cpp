/*
 * Supplies the Tidewell texts from Tidewell.def and fills in times, counts and days for steps and
 * sleep. Chart titles pass their date through detail::relativeDay, which picks a day word or a
 * written date, and set the result into titleWithEntry. Steps and Sleep use the same entry names,
 * and each function finds the one of its own namespace.
 */
#include "Core/Localization/Categories/Tidewell.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Catalogue.h"
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/LocalizedString.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Tidewell.def"
#define LOCALIZED_STRING_GROUP tidewellEntries
#include "Core/Localization/CatalogueDefinitions.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

namespace LocalizedString {

QString Tidewell::completedAt(const QString &date)
{
    return Catalogue::format(completedAtEntry, {date});
}

QString Tidewell::asOf(const std::optional<QString> &time)
{
    // A missing time is replaced by the text for "now", so the sentence stays whole.
    return Catalogue::format(asOfEntry, {time ? *time : now()});
}

QString Tidewell::localTime(const std::optional<QString> &time)
{
    // Returning early avoids a sentence with a blank where the time belongs.
    if (!time)
        return QString();
    return Catalogue::format(localTimeEntry, {*time});
}

// Both day tests use the same `now`, so a change of day between them cannot affect the answer. The
// clock is read by the callers, which makes the result depend on the moment passed in.
QString Tidewell::detail::relativeDay(const QDateTime &date, const QDateTime &now)
{
    if (DateExt::isToday(date, now))
        return DateTime::today();
    if (DateExt::isYesterday(date, now))
        return DateTime::yesterday();
    return DateExt::friendlyString(date);
}

QString Tidewell::Steps::count(qint64 count)
{
    return Catalogue::format(countEntry, {static_cast<long long>(count)});
}

QString Tidewell::Steps::activeHoursCount(qint64 count)
{
    return Catalogue::format(activeHoursCountEntry, {static_cast<long long>(count)});
}

QString Tidewell::Steps::inactiveHoursCount(qint64 count)
{
    return Catalogue::format(inactiveHoursCountEntry, {static_cast<long long>(count)});
}

QString Tidewell::Steps::title(const std::optional<QDateTime> &with)
{
    // The overload without arguments is the plain title from the list. With a date, the current
    // moment is read here once and handed on.
    if (!with)
        return title();
    return Catalogue::format(titleWithEntry, {detail::relativeDay(*with, Platform::DateFormatEnvironment::now())});
}

QString Tidewell::Steps::countYesterday(qint64 count)
{
    return Catalogue::format(countYesterdayEntry, {static_cast<long long>(count)});
}

QString Tidewell::Sleep::count(double hours)
{
    // The hours stay a double, unlike the step counts, so that a fraction such as 7.5 reaches the
    // formatter.
    return Catalogue::format(countEntry, {hours});
}

QString Tidewell::Sleep::title(const std::optional<QDateTime> &with)
{
    if (!with)
        return title();
    return Catalogue::format(titleWithEntry, {detail::relativeDay(*with, Platform::DateFormatEnvironment::now())});
}

QString Tidewell::Sleep::wentToSleepAt(const QString &timeString)
{
    return Catalogue::format(wentToSleepAtEntry, {timeString});
}

QString Tidewell::Sleep::wokeUpAt(const QString &timeString)
{
    return Catalogue::format(wokeUpAtEntry, {timeString});
}

} // namespace LocalizedString
