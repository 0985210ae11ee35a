#pragma once

#include <QString>
#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Profile.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Profile {

QString makePrimaryEmailMessage(const std::optional<QString> &email);
QString makePrimaryPhoneMessage(const std::optional<QString> &phoneNumber);

} // namespace LocalizedString::Profile
