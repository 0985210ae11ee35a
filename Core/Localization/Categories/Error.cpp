/*
 * Defines the general error texts and errorEntries(), which lists them for the registry.
 */
#include "Core/Localization/Categories/Error.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Error.def"
#define LOCALIZED_STRING_GROUP errorEntries
#include "Core/Localization/CatalogueDefinitions.h"
