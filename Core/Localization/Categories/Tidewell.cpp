#include "Core/Localization/Categories/Tidewell.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Catalogue.h"
#include "Core/Localization/Categories/DateTime.h"
#include "Core/Localization/LocalizedString.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kTidewell_title{"Tidewell.title", "tidewell__title", "Tidewell", "Title for Tidewell", "",
                                         &Tidewell::title};
constexpr CatalogueEntry kTidewell_callSpecialist{"Tidewell.callSpecialist",
                                                  "tidewell__call_specialist",
                                                  "Call Tidewell Specialist",
                                                  "Button title to call users Tidewell Specialist",
                                                  "",
                                                  &Tidewell::callSpecialist};
constexpr CatalogueEntry kTidewell_selectUser{
    "Tidewell.selectUser", "tidewell__select_user", "Select a User", "Title telling user to select a user", "",
    &Tidewell::selectUser};
constexpr CatalogueEntry kTidewell_noDataAvailable{"Tidewell.noDataAvailable",
                                                   "tidewell__no_data_available",
                                                   "No Tidewell data available",
                                                   "Message that shows when no data is loaded",
                                                   "",
                                                   &Tidewell::noDataAvailable};
constexpr CatalogueEntry kTidewell_Responses_title{"Tidewell.Responses.title",
                                                   "tidewell__responses__title",
                                                   "Daily Questions",
                                                   "Title for Tidewell questions card",
                                                   "",
                                                   &Tidewell::Responses::title};
constexpr CatalogueEntry kTidewell_Responses_dailyQuestions{"Tidewell.Responses.dailyQuestions",
                                                            "tidewell__daily_questions",
                                                            "Daily Questions",
                                                            "Title for Tidewell questions card",
                                                            "",
                                                            &Tidewell::Responses::dailyQuestions};
constexpr CatalogueEntry kTidewell_Responses_waiting{"Tidewell.Responses.waiting",
                                                     "tidewell__responses__waiting",
                                                     "Waiting for responses",
                                                     "Text to show if waiting for tidewell questions",
                                                     "",
                                                     &Tidewell::Responses::waiting};
constexpr CatalogueEntry kTidewell_Steps_title{
    "Tidewell.Steps.title", "tidewell__steps__title", "Steps", "Title for steps chart", "", &Tidewell::Steps::title};
constexpr CatalogueEntry kTidewell_Steps_stepsToday{
    "Tidewell.Steps.stepsToday", "tidewell__steps__steps_today", "Steps Today", "Title for steps chart", "",
    &Tidewell::Steps::stepsToday};
constexpr CatalogueEntry kTidewell_Steps_waitingForToday{"Tidewell.Steps.waitingForToday",
                                                         "tidewell__steps__waiting_for_today",
                                                         "Waiting for today's steps data",
                                                         "Title when no steps data for today",
                                                         "",
                                                         &Tidewell::Steps::waitingForToday};
constexpr CatalogueEntry kTidewell_Steps_noData{
    "Tidewell.Steps.noData", "tidewell__steps__no_data", "No steps data", "Title for no steps data", "",
    &Tidewell::Steps::noData};
constexpr CatalogueEntry kTidewell_Sleep_title{
    "Tidewell.Sleep.title", "tidewell__sleep__title", "Sleep", "Title for sleep chart", "", &Tidewell::Sleep::title};
constexpr CatalogueEntry kTidewell_Sleep_sleepToday{
    "Tidewell.Sleep.sleepToday", "tidewell__sleep__sleep_today", "Sleep Today", "Title for sleep chart", "",
    &Tidewell::Sleep::sleepToday};
constexpr CatalogueEntry kTidewell_Sleep_waitingForLastNight{"Tidewell.Sleep.waitingForLastNight",
                                                             "tidewell__sleep__waiting_for_last_night",
                                                             "Waiting for last night's sleep data",
                                                             "Title when no sleep data for today",
                                                             "",
                                                             &Tidewell::Sleep::waitingForLastNight};
constexpr CatalogueEntry kTidewell_Sleep_noData{
    "Tidewell.Sleep.noData", "tidewell__sleep__no_data", "No sleep data", "Title for no sleep data", "",
    &Tidewell::Sleep::noData};
constexpr CatalogueEntry kTidewell_completedAt{"Tidewell.completedAt",
                                               "tidewell__completed_at",
                                               "Completed at %1$@",
                                               "Label for showing data completed at a specific time",
                                               "@",
                                               nullptr};
constexpr CatalogueEntry kTidewell_asOf{
    "Tidewell.asOf", "tidewell__as_of", "As of %1$@", "Label for showing data as of a certain time", "@", nullptr};
constexpr CatalogueEntry kTidewell_localTime{"Tidewell.localTime",
                                             "tidewell__local_time",
                                             "Local Time: %1$@",
                                             "Shows the local time for a tidewell grandma",
                                             "@",
                                             nullptr};
constexpr CatalogueEntry kTidewell_Steps_count{
    "Tidewell.Steps.count", "tidewell__steps__count", "%d Steps", "Title for steps card in Tidewell Tab", "d", nullptr};
constexpr CatalogueEntry kTidewell_Steps_activeHoursCount{"Tidewell.Steps.activeHoursCount",
                                                          "tidewell__steps__active_hours_count",
                                                          "Active for %d hours",
                                                          "Text for active hours",
                                                          "d",
                                                          nullptr};
constexpr CatalogueEntry kTidewell_Steps_inactiveHoursCount{"Tidewell.Steps.inactiveHoursCount",
                                                            "tidewell__steps__inactive_hours_count",
                                                            "Inactive for %d hours",
                                                            "Text for inactive hours",
                                                            "d",
                                                            nullptr};
constexpr CatalogueEntry kTidewell_Steps_titleWith{"Tidewell.Steps.title(with)",
                                                   "tidewell__steps__title_with_date",
                                                   "Steps %@",
                                                   "Title for steps chart with relative date",
                                                   "@",
                                                   nullptr};
constexpr CatalogueEntry kTidewell_Steps_countYesterday{"Tidewell.Steps.countYesterday",
                                                        "tidewell__steps__count_yesterday",
                                                        "%d steps yesterday",
                                                        "Text for count of steps yesterday",
                                                        "d",
                                                        nullptr};
constexpr CatalogueEntry kTidewell_Sleep_count{"Tidewell.Sleep.count",
                                               "tidewell__sleep__count",
                                               "%.1f hours of sleep",
                                               "Title for sleep card in Tidewell Tab",
                                               "f",
                                               nullptr};
constexpr CatalogueEntry kTidewell_Sleep_titleWith{"Tidewell.Sleep.title(with)",
                                                   "tidewell__sleep__title_with_date",
                                                   "Sleep %@",
                                                   "Title for sleep chart with relative date",
                                                   "@",
                                                   nullptr};
constexpr CatalogueEntry kTidewell_Sleep_wentToSleepAt{"Tidewell.Sleep.wentToSleepAt",
                                                       "tidewell__sleep__went_to_sleep_at",
                                                       "Went to sleep at %1$@",
                                                       "Time display for when user went to sleep",
                                                       "@",
                                                       nullptr};
constexpr CatalogueEntry kTidewell_Sleep_wokeUpAt{"Tidewell.Sleep.wokeUpAt",
                                                  "tidewell__sleep__woke_up_at",
                                                  "Woke up at %1$@",
                                                  "Time display for when user woke up",
                                                  "@",
                                                  nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kTidewell_title,
    &kTidewell_callSpecialist,
    &kTidewell_selectUser,
    &kTidewell_noDataAvailable,
    &kTidewell_Responses_title,
    &kTidewell_Responses_dailyQuestions,
    &kTidewell_Responses_waiting,
    &kTidewell_Steps_title,
    &kTidewell_Steps_stepsToday,
    &kTidewell_Steps_waitingForToday,
    &kTidewell_Steps_noData,
    &kTidewell_Sleep_title,
    &kTidewell_Sleep_sleepToday,
    &kTidewell_Sleep_waitingForLastNight,
    &kTidewell_Sleep_noData,
    &kTidewell_completedAt,
    &kTidewell_asOf,
    &kTidewell_localTime,
    &kTidewell_Steps_count,
    &kTidewell_Steps_activeHoursCount,
    &kTidewell_Steps_inactiveHoursCount,
    &kTidewell_Steps_titleWith,
    &kTidewell_Steps_countYesterday,
    &kTidewell_Sleep_count,
    &kTidewell_Sleep_titleWith,
    &kTidewell_Sleep_wentToSleepAt,
    &kTidewell_Sleep_wokeUpAt,
};

} // namespace

LOCALIZED_STRING_ENTRY(Tidewell::title, kTidewell_title)
LOCALIZED_STRING_ENTRY(Tidewell::callSpecialist, kTidewell_callSpecialist)
LOCALIZED_STRING_ENTRY(Tidewell::selectUser, kTidewell_selectUser)
LOCALIZED_STRING_ENTRY(Tidewell::noDataAvailable, kTidewell_noDataAvailable)
LOCALIZED_STRING_ENTRY(Tidewell::Responses::title, kTidewell_Responses_title)
LOCALIZED_STRING_ENTRY(Tidewell::Responses::dailyQuestions, kTidewell_Responses_dailyQuestions)
LOCALIZED_STRING_ENTRY(Tidewell::Responses::waiting, kTidewell_Responses_waiting)
LOCALIZED_STRING_ENTRY(Tidewell::Steps::title, kTidewell_Steps_title)
LOCALIZED_STRING_ENTRY(Tidewell::Steps::stepsToday, kTidewell_Steps_stepsToday)
LOCALIZED_STRING_ENTRY(Tidewell::Steps::waitingForToday, kTidewell_Steps_waitingForToday)
LOCALIZED_STRING_ENTRY(Tidewell::Steps::noData, kTidewell_Steps_noData)
LOCALIZED_STRING_ENTRY(Tidewell::Sleep::title, kTidewell_Sleep_title)
LOCALIZED_STRING_ENTRY(Tidewell::Sleep::sleepToday, kTidewell_Sleep_sleepToday)
LOCALIZED_STRING_ENTRY(Tidewell::Sleep::waitingForLastNight, kTidewell_Sleep_waitingForLastNight)
LOCALIZED_STRING_ENTRY(Tidewell::Sleep::noData, kTidewell_Sleep_noData)

QString Tidewell::completedAt(const QString &date)
{
    return Catalogue::format(kTidewell_completedAt, {date});
}

QString Tidewell::asOf(const std::optional<QString> &time)
{
    return Catalogue::format(kTidewell_asOf, {time ? *time : now()});
}

QString Tidewell::localTime(const std::optional<QString> &time)
{
    if (!time)
        return QString();
    return Catalogue::format(kTidewell_localTime, {*time});
}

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
    return Catalogue::format(kTidewell_Steps_count, {static_cast<long long>(count)});
}

QString Tidewell::Steps::activeHoursCount(qint64 count)
{
    return Catalogue::format(kTidewell_Steps_activeHoursCount, {static_cast<long long>(count)});
}

QString Tidewell::Steps::inactiveHoursCount(qint64 count)
{
    return Catalogue::format(kTidewell_Steps_inactiveHoursCount, {static_cast<long long>(count)});
}

QString Tidewell::Steps::title(const std::optional<QDateTime> &with)
{
    if (!with)
        return title();
    return Catalogue::format(kTidewell_Steps_titleWith, {detail::relativeDay(*with, QDateTime::currentDateTimeUtc())});
}

QString Tidewell::Steps::countYesterday(qint64 count)
{
    return Catalogue::format(kTidewell_Steps_countYesterday, {static_cast<long long>(count)});
}

QString Tidewell::Sleep::count(double hours)
{
    return Catalogue::format(kTidewell_Sleep_count, {hours});
}

QString Tidewell::Sleep::title(const std::optional<QDateTime> &with)
{
    if (!with)
        return title();
    return Catalogue::format(kTidewell_Sleep_titleWith, {detail::relativeDay(*with, QDateTime::currentDateTimeUtc())});
}

QString Tidewell::Sleep::wentToSleepAt(const QString &timeString)
{
    return Catalogue::format(kTidewell_Sleep_wentToSleepAt, {timeString});
}

QString Tidewell::Sleep::wokeUpAt(const QString &timeString)
{
    return Catalogue::format(kTidewell_Sleep_wokeUpAt, {timeString});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> tidewellEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
