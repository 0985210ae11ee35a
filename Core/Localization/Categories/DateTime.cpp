/*
 * Defines the date texts and builds the age text of a date. The unit selects a row of a table, and
 * the row supplies either a finished singular text or a plural format to fill.
 */
#include "Core/Localization/Categories/DateTime.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/DateTime.def"
#define LOCALIZED_STRING_GROUP dateTimeEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString DateTime::contextual(qint64 numeral, DateContextUnit unit, bool plural)
{
    // format and formatEntry must name the same text: the first reads it, the second gives fill()
    // the English to fall back on.
    struct Unit {
        QString (*singular)();
        QString (*format)();
        const CatalogueEntry *formatEntry;
    };
    // The row order must match the indexes set in the switch below, minute at 0 up to year at 5.
    static constexpr Unit units[] = {
        {&DateTime::oneMinuteAgo, &DateTime::formatMinutesAgo, &formatMinutesAgoEntry},
        {&DateTime::oneHourAgo, &DateTime::formatHoursAgo, &formatHoursAgoEntry},
        {&DateTime::oneDayAgo, &DateTime::formatDaysAgo, &formatDaysAgoEntry},
        {&DateTime::oneWeekAgo, &DateTime::formatWeeksAgo, &formatWeeksAgoEntry},
        {&DateTime::oneMonthAgo, &DateTime::formatMonthsAgo, &formatMonthsAgoEntry},
        {&DateTime::oneYearAgo, &DateTime::formatYearsAgo, &formatYearsAgoEntry},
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
    // Still -1 only if unit holds a value that is none of the cases above; returning here keeps it
    // from indexing the table.
    if (index < 0)
        return DateTime::secondsAgo();
    const Unit &chosen = units[index];
    if (!plural)
        return chosen.singular();
    // For 5, minute and plural true, row 0 is filled with 5. The caller alone decides on plural: a
    // numeral of 1 with plural true still gets the plural format.
    return Catalogue::fill(*chosen.formatEntry, chosen.format(), {static_cast<long long>(numeral)});
}

} // namespace LocalizedString
