#include "Core/Localization/Categories/Usage.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kUsage_title{
    "Usage.title", "usage__title", "Lorvane Usage Statistics", "Title for usage statistics screen", "", &Usage::title};
constexpr CatalogueEntry kUsage_mostUsedApplications{
    "Usage.mostUsedApplications", "usage__most_used_apps", "Most Used Apps", "Title for top apps view", "",
    &Usage::mostUsedApplications};
constexpr CatalogueEntry kUsage_inTheLast30Days{"Usage.inTheLast30Days",
                                                "usage__in_the_last_30_days",
                                                "in the last 30 days",
                                                "Verbiage for Most Used Applications footnote",
                                                "",
                                                &Usage::inTheLast30Days};
constexpr CatalogueEntry kUsage_first{"Usage.first", "usage__first", "1st", "Title for number 1 top app", "",
                                      &Usage::first};
constexpr CatalogueEntry kUsage_second{"Usage.second", "usage__second", "2nd", "Title for number 2 top app", "",
                                       &Usage::second};
constexpr CatalogueEntry kUsage_third{"Usage.third", "usage__third", "3rd", "Title for number 3 top app", "",
                                      &Usage::third};
constexpr CatalogueEntry kUsage_totalUsageWithHours{"Usage.totalUsageWithHours",
                                                    "usage__total_usage_with_hours",
                                                    "Total Usage: %d hours",
                                                    "Total usage with a number of hours",
                                                    "d",
                                                    &Usage::totalUsageWithHours};
constexpr CatalogueEntry kUsage_daysAbbreviated{
    "Usage.daysAbbreviated",
    "usage__days_abbreviated",
    "SMTWTFS",
    "An in order collection of the first letters of the days of the week. Eg: Sunday-Saturday = SMTWTFS",
    "",
    &Usage::daysAbbreviated};
constexpr CatalogueEntry kUsage_highUsage{"Usage.highUsage",
                                          "usage__high_usage",
                                          "High Usage",
                                          "Title showing that color represents high usage for a grandma",
                                          "",
                                          &Usage::highUsage};
constexpr CatalogueEntry kUsage_moderateUsage{"Usage.moderateUsage",
                                              "usage__moderate_usage",
                                              "Moderate Usage",
                                              "Title showing that color represents moderate usage for a grandma",
                                              "",
                                              &Usage::moderateUsage};
constexpr CatalogueEntry kUsage_noUsage{
    "Usage.noUsage", "usage__no_usage", "No Usage", "Title showing that color represents no usage for a grandma", "",
    &Usage::noUsage};
constexpr CatalogueEntry kUsage_monthUsage{"Usage.monthUsage",
                                           "usage__month_usage",
                                           "%@ Usage",
                                           "Title for usage for a single month. Eg: July Usage",
                                           "@",
                                           nullptr};
constexpr CatalogueEntry kUsage_countWith{
    "Usage.countWith", "usage__count_hrs", "%.1f hrs", "Number of hours (shortened)", "f", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kUsage_title,   &kUsage_mostUsedApplications, &kUsage_inTheLast30Days, &kUsage_first,     &kUsage_second,
    &kUsage_third,   &kUsage_totalUsageWithHours,  &kUsage_daysAbbreviated, &kUsage_highUsage, &kUsage_moderateUsage,
    &kUsage_noUsage, &kUsage_monthUsage,           &kUsage_countWith,
};

} // namespace

LOCALIZED_STRING_ENTRY(Usage::title, kUsage_title)
LOCALIZED_STRING_ENTRY(Usage::mostUsedApplications, kUsage_mostUsedApplications)
LOCALIZED_STRING_ENTRY(Usage::inTheLast30Days, kUsage_inTheLast30Days)
LOCALIZED_STRING_ENTRY(Usage::first, kUsage_first)
LOCALIZED_STRING_ENTRY(Usage::second, kUsage_second)
LOCALIZED_STRING_ENTRY(Usage::third, kUsage_third)
LOCALIZED_STRING_ENTRY(Usage::totalUsageWithHours, kUsage_totalUsageWithHours)
LOCALIZED_STRING_ENTRY(Usage::daysAbbreviated, kUsage_daysAbbreviated)
LOCALIZED_STRING_ENTRY(Usage::highUsage, kUsage_highUsage)
LOCALIZED_STRING_ENTRY(Usage::moderateUsage, kUsage_moderateUsage)
LOCALIZED_STRING_ENTRY(Usage::noUsage, kUsage_noUsage)

QString Usage::totalUsageWithHours(qint64 hours)
{
    return Catalogue::fill(kUsage_totalUsageWithHours, totalUsageWithHours(), {static_cast<long long>(hours)});
}

QString Usage::monthUsage(const QString &monthName)
{
    return Catalogue::format(kUsage_monthUsage, {monthName});
}

QString Usage::countWith(double hours)
{
    return Catalogue::format(kUsage_countWith, {hours});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> usageEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
