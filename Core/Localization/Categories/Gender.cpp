/*
 * Supplies the gender texts from Gender.def; both macros must precede the definitions include.
 */
#include "Core/Localization/Categories/Gender.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Gender.def"
#define LOCALIZED_STRING_GROUP genderEntries
#include "Core/Localization/CatalogueDefinitions.h"
