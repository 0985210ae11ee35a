#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Integration.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Integration {

// noAccounts and tapAddAccount on two lines.
QString noAccountsPrompt();
QString title(const QString &forService);

} // namespace LocalizedString::Integration
