/*
 * Defines the profile editor's texts and editProfileEntries(), which lists them for the registry.
 */
#include "Core/Localization/Categories/EditProfile.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/EditProfile.def"
#define LOCALIZED_STRING_GROUP editProfileEntries
#include "Core/Localization/CatalogueDefinitions.h"
