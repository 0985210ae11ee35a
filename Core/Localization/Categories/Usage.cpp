/*
 * Supplies the usage texts from Usage.def and fills in hours and month names.
 */
#include "Core/Localization/Categories/Usage.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Usage.def"
#define LOCALIZED_STRING_GROUP usageEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Usage::totalUsageWithHours(qint64 hours)
{
    // The overload without arguments returns the text with its placeholder still open. It is
    // passed to fill together with its entry, which completes it.
    return Catalogue::fill(totalUsageWithHoursEntry, totalUsageWithHours(), {static_cast<long long>(hours)});
}

QString Usage::monthUsage(const QString &monthName)
{
    return Catalogue::format(monthUsageEntry, {monthName});
}

QString Usage::countWith(double hours)
{
    return Catalogue::format(countWithEntry, {hours});
}

} // namespace LocalizedString
