#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Login.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Login {

// "Call Support" and the support number; read anew every time, unlike the top-level callSupport.
QString callSupport();

} // namespace LocalizedString::Login
