#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace LocalizedString::Tidewell {

QString title();
QString callSpecialist();
QString selectUser();
QString noDataAvailable();
QString completedAt(const QString &date);
// "As of now" when no time is given.
QString asOf(const std::optional<QString> &time);
// The empty text when no time is given.
QString localTime(const std::optional<QString> &time);

} // namespace LocalizedString::Tidewell

namespace LocalizedString::Tidewell::Responses {

QString title();
QString dailyQuestions();
QString waiting();

} // namespace LocalizedString::Tidewell::Responses

namespace LocalizedString::Tidewell::Steps {

QString title();
QString stepsToday();
QString waitingForToday();
QString noData();
QString count(qint64 count);
QString activeHoursCount(qint64 count);
QString inactiveHoursCount(qint64 count);
// The chart title for a day; title() alone without a date.
QString title(const std::optional<QDateTime> &with);
QString countYesterday(qint64 count);

} // namespace LocalizedString::Tidewell::Steps

namespace LocalizedString::Tidewell::Sleep {

QString title();
QString sleepToday();
QString waitingForLastNight();
QString noData();
// The hours with one decimal in the current locale.
QString count(double hours);
QString title(const std::optional<QDateTime> &with);
QString wentToSleepAt(const QString &timeString);
QString wokeUpAt(const QString &timeString);

} // namespace LocalizedString::Tidewell::Sleep

namespace LocalizedString::Tidewell::detail {

// "Today", "Yesterday" or the long date, by the device's calendar and time zone at the moment `now`.
QString relativeDay(const QDateTime &date, const QDateTime &now);

} // namespace LocalizedString::Tidewell::detail
