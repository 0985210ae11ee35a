#pragma once

#include <QString>
#include <QtGlobal>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Usage.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Usage {

// totalUsageWithHours() filled with a number of hours.
QString totalUsageWithHours(qint64 hours);
QString monthUsage(const QString &monthName);
// The hours with one decimal in the current locale.
QString countWith(double hours);

} // namespace LocalizedString::Usage
