/*
 * Supplies the help page texts from HelpfulResources.def; both macros must precede the definitions
 * include.
 */
#include "Core/Localization/Categories/HelpfulResources.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/HelpfulResources.def"
#define LOCALIZED_STRING_GROUP helpfulResourcesEntries
#include "Core/Localization/CatalogueDefinitions.h"
