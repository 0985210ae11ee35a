/*
 * Supplies the permission texts from Permission.def; both macros must precede the definitions
 * include.
 */
#include "Core/Localization/Categories/Permission.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Permission.def"
#define LOCALIZED_STRING_GROUP permissionEntries
#include "Core/Localization/CatalogueDefinitions.h"
