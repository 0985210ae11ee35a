/*
 * Supplies the pronoun texts from Pronoun.def; both macros must precede the definitions include.
 */
#include "Core/Localization/Categories/Pronoun.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Pronoun.def"
#define LOCALIZED_STRING_GROUP pronounEntries
#include "Core/Localization/CatalogueDefinitions.h"
