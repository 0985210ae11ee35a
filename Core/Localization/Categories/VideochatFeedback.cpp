/*
 * Supplies the call feedback texts from VideochatFeedback.def; both macros must precede the
 * definitions include.
 */
#include "Core/Localization/Categories/VideochatFeedback.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/VideochatFeedback.def"
#define LOCALIZED_STRING_GROUP videochatFeedbackEntries
#include "Core/Localization/CatalogueDefinitions.h"
