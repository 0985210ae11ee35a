/*
 * Defines the dashboard's texts and dashboardEntries(), which lists them for the registry.
 */
#include "Core/Localization/Categories/Dashboard.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Dashboard.def"
#define LOCALIZED_STRING_GROUP dashboardEntries
#include "Core/Localization/CatalogueDefinitions.h"
