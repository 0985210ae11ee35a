/*
 * Supplies the media texts from Media.def; both macros must precede the definitions include.
 */
#include "Core/Localization/Categories/Media.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Media.def"
#define LOCALIZED_STRING_GROUP mediaEntries
#include "Core/Localization/CatalogueDefinitions.h"
