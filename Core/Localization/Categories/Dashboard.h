#pragma once

#include <QString>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Dashboard.def"
#include "Core/Localization/CatalogueDeclarations.h"
