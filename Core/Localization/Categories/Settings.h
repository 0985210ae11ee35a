#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Settings.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Settings::Other::Billing {

// The title of a billing phone number of the given type, the type's words capitalised ("home" gives Home Phone
// Number).
QString phone(const QString &type);

} // namespace LocalizedString::Settings::Other::Billing

namespace LocalizedString::Settings::Other::Logout {

// The logout confirmation asking to type the given word, which is shown unchanged.
QString getLogoutMessage(const QString &word);

} // namespace LocalizedString::Settings::Other::Logout
