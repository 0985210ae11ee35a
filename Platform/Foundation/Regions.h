#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// The ISO 3166 regions the locale data knows, as ICU lists them.
namespace Regions {

// Two-letter region codes, in ICU's order.
const QStringList &isoRegionCodes();
// The region's name in the given locale (an ICU identifier such as "de_CH"); the code itself when the locale data
// has no name for it.
QString displayName(const QString &regionCode, const QString &locale);

} // namespace Regions

} // namespace Platform
