#pragma once

#include "Core/Extension/Date/DateContextUnit.h"

#include <QString>
#include <QtGlobal>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/DateTime.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::DateTime {

// The age text of a date for a count and a unit: "Seconds ago" for seconds, the unit's singular text when plural is
// false, else its plural format filled with numeral.
QString contextual(qint64 numeral, DateContextUnit unit, bool plural);

} // namespace LocalizedString::DateTime
