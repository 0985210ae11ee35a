#pragma once

#include <QString>
#include <QtGlobal>

namespace LocalizedString::Usage {

QString title();
QString mostUsedApplications();
QString inTheLast30Days();
QString first();
QString second();
QString third();
QString totalUsageWithHours();
QString daysAbbreviated();
QString highUsage();
QString moderateUsage();
QString noUsage();
// totalUsageWithHours() filled with a number of hours.
QString totalUsageWithHours(qint64 hours);
QString monthUsage(const QString &monthName);
// The hours with one decimal in the current locale.
QString countWith(double hours);

} // namespace LocalizedString::Usage
