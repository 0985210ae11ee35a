#include "Core/Localization/Categories/DateTime.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kDateTime_oneMinuteAgo{"DateTime.oneMinuteAgo",
                                                "date_time__one_minute_ago",
                                                "1 minute ago",
                                                "Contextual time description of an event which occurred 1 minute ago",
                                                "",
                                                &DateTime::oneMinuteAgo};
constexpr CatalogueEntry kDateTime_oneHourAgo{"DateTime.oneHourAgo",
                                              "date_time__one_hour_ago",
                                              "1 hour ago",
                                              "Contextual time description of an event which occurred 1 hour ago",
                                              "",
                                              &DateTime::oneHourAgo};
constexpr CatalogueEntry kDateTime_oneDayAgo{"DateTime.oneDayAgo",
                                             "date_time__one_day_ago",
                                             "1 day ago",
                                             "Contextual time description of an event which occurred 1 day ago",
                                             "",
                                             &DateTime::oneDayAgo};
constexpr CatalogueEntry kDateTime_oneWeekAgo{"DateTime.oneWeekAgo",
                                              "date_time__one_week_ago",
                                              "1 week ago",
                                              "Contextual time description of an event which occurred 1 week ago",
                                              "",
                                              &DateTime::oneWeekAgo};
constexpr CatalogueEntry kDateTime_oneMonthAgo{"DateTime.oneMonthAgo",
                                               "date_time__one_month_ago",
                                               "1 month ago",
                                               "Contextual time description of an event which occurred 1 month ago",
                                               "",
                                               &DateTime::oneMonthAgo};
constexpr CatalogueEntry kDateTime_oneYearAgo{"DateTime.oneYearAgo",
                                              "date_time__one_year_ago",
                                              "1 year ago",
                                              "Contextual time description of an event which occurred 1 year ago",
                                              "",
                                              &DateTime::oneYearAgo};
constexpr CatalogueEntry kDateTime_formatMinutesAgo{"DateTime.formatMinutesAgo",
                                                    "date_time__format_minutes_ago",
                                                    "%ld minutes ago",
                                                    "Contextual time format of an event which occurred minutes ago",
                                                    "d",
                                                    &DateTime::formatMinutesAgo};
constexpr CatalogueEntry kDateTime_formatHoursAgo{"DateTime.formatHoursAgo",
                                                  "date_time__format_hours_ago",
                                                  "%ld hours ago",
                                                  "Contextual time format of an event which occurred hours ago",
                                                  "d",
                                                  &DateTime::formatHoursAgo};
constexpr CatalogueEntry kDateTime_formatDaysAgo{"DateTime.formatDaysAgo",
                                                 "date_time__format_days_ago",
                                                 "%ld days ago",
                                                 "Contextual time format of an event which occurred days ago",
                                                 "d",
                                                 &DateTime::formatDaysAgo};
constexpr CatalogueEntry kDateTime_formatWeeksAgo{"DateTime.formatWeeksAgo",
                                                  "date_time__format_weeks_ago",
                                                  "%ld weeks ago",
                                                  "Contextual time format of an event which occurred weeks ago",
                                                  "d",
                                                  &DateTime::formatWeeksAgo};
constexpr CatalogueEntry kDateTime_formatMonthsAgo{"DateTime.formatMonthsAgo",
                                                   "date_time__format_months_ago",
                                                   "%ld months ago",
                                                   "Contextual time format of an event which occurred months ago",
                                                   "d",
                                                   &DateTime::formatMonthsAgo};
constexpr CatalogueEntry kDateTime_formatYearsAgo{"DateTime.formatYearsAgo",
                                                  "date_time__format_years_ago",
                                                  "%ld years ago",
                                                  "Contextual time format of an event which occurred years ago",
                                                  "d",
                                                  &DateTime::formatYearsAgo};
constexpr CatalogueEntry kDateTime_secondsAgo{"DateTime.secondsAgo",
                                              "date_time__seconds_ago",
                                              "Seconds ago",
                                              "Contextual time description of an event which occurred seconds ago",
                                              "",
                                              &DateTime::secondsAgo};
constexpr CatalogueEntry kDateTime_longAgo{"DateTime.longAgo",
                                           "date_time__long_ago",
                                           "A long time ago!",
                                           "Contextual time description of an event which occurred a long time ago",
                                           "",
                                           &DateTime::longAgo};
constexpr CatalogueEntry kDateTime_today{"DateTime.today", "date_time__today", "Today", "Contextual date for today", "",
                                         &DateTime::today};
constexpr CatalogueEntry kDateTime_yesterday{
    "DateTime.yesterday", "date_time__yesterday", "Yesterday", "Contextual date for yesterday", "",
    &DateTime::yesterday};

constexpr const CatalogueEntry *entries[] = {
    &kDateTime_oneMinuteAgo,     &kDateTime_oneHourAgo,      &kDateTime_oneDayAgo,
    &kDateTime_oneWeekAgo,       &kDateTime_oneMonthAgo,     &kDateTime_oneYearAgo,
    &kDateTime_formatMinutesAgo, &kDateTime_formatHoursAgo,  &kDateTime_formatDaysAgo,
    &kDateTime_formatWeeksAgo,   &kDateTime_formatMonthsAgo, &kDateTime_formatYearsAgo,
    &kDateTime_secondsAgo,       &kDateTime_longAgo,         &kDateTime_today,
    &kDateTime_yesterday,
};

} // namespace

LOCALIZED_STRING_ENTRY(DateTime::oneMinuteAgo, kDateTime_oneMinuteAgo)
LOCALIZED_STRING_ENTRY(DateTime::oneHourAgo, kDateTime_oneHourAgo)
LOCALIZED_STRING_ENTRY(DateTime::oneDayAgo, kDateTime_oneDayAgo)
LOCALIZED_STRING_ENTRY(DateTime::oneWeekAgo, kDateTime_oneWeekAgo)
LOCALIZED_STRING_ENTRY(DateTime::oneMonthAgo, kDateTime_oneMonthAgo)
LOCALIZED_STRING_ENTRY(DateTime::oneYearAgo, kDateTime_oneYearAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatMinutesAgo, kDateTime_formatMinutesAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatHoursAgo, kDateTime_formatHoursAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatDaysAgo, kDateTime_formatDaysAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatWeeksAgo, kDateTime_formatWeeksAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatMonthsAgo, kDateTime_formatMonthsAgo)
LOCALIZED_STRING_ENTRY(DateTime::formatYearsAgo, kDateTime_formatYearsAgo)
LOCALIZED_STRING_ENTRY(DateTime::secondsAgo, kDateTime_secondsAgo)
LOCALIZED_STRING_ENTRY(DateTime::longAgo, kDateTime_longAgo)
LOCALIZED_STRING_ENTRY(DateTime::today, kDateTime_today)
LOCALIZED_STRING_ENTRY(DateTime::yesterday, kDateTime_yesterday)

QString DateTime::contextual(qint64 numeral, DateContextUnit unit, bool plural)
{
    struct Unit {
        QString (*singular)();
        QString (*format)();
        const CatalogueEntry *formatEntry;
    };
    static constexpr Unit units[] = {
        {&DateTime::oneMinuteAgo, &DateTime::formatMinutesAgo, &kDateTime_formatMinutesAgo},
        {&DateTime::oneHourAgo, &DateTime::formatHoursAgo, &kDateTime_formatHoursAgo},
        {&DateTime::oneDayAgo, &DateTime::formatDaysAgo, &kDateTime_formatDaysAgo},
        {&DateTime::oneWeekAgo, &DateTime::formatWeeksAgo, &kDateTime_formatWeeksAgo},
        {&DateTime::oneMonthAgo, &DateTime::formatMonthsAgo, &kDateTime_formatMonthsAgo},
        {&DateTime::oneYearAgo, &DateTime::formatYearsAgo, &kDateTime_formatYearsAgo},
    };
    int index = -1;
    switch (unit) {
    case DateContextUnit::second:
        return DateTime::secondsAgo();
    case DateContextUnit::minute:
        index = 0;
        break;
    case DateContextUnit::hour:
        index = 1;
        break;
    case DateContextUnit::day:
        index = 2;
        break;
    case DateContextUnit::week:
        index = 3;
        break;
    case DateContextUnit::month:
        index = 4;
        break;
    case DateContextUnit::year:
        index = 5;
        break;
    }
    if (index < 0)
        return DateTime::secondsAgo();
    const Unit &chosen = units[index];
    if (!plural)
        return chosen.singular();
    return Catalogue::fill(*chosen.formatEntry, chosen.format(), {static_cast<long long>(numeral)});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> dateTimeEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
