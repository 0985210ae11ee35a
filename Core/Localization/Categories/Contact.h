#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Contact.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Contact {

QString localTime(const QString &time);

} // namespace LocalizedString::Contact
