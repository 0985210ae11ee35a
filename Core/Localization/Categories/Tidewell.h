#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Tidewell.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Tidewell {

QString completedAt(const QString &date);
// "As of now" when no time is given.
QString asOf(const std::optional<QString> &time);
// The empty text when no time is given.
QString localTime(const std::optional<QString> &time);

} // namespace LocalizedString::Tidewell

namespace LocalizedString::Tidewell::Steps {

QString count(qint64 count);
QString activeHoursCount(qint64 count);
QString inactiveHoursCount(qint64 count);
// The chart title for a day; title() alone without a date.
QString title(const std::optional<QDateTime> &with);
QString countYesterday(qint64 count);

} // namespace LocalizedString::Tidewell::Steps

namespace LocalizedString::Tidewell::Sleep {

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
