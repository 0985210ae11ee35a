/*
 * Defines the contact texts; localTime() inserts a time that the caller has already formatted,
 * looking the format up on each call.
 */
#include "Core/Localization/Categories/Contact.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Contact.def"
#define LOCALIZED_STRING_GROUP contactEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Contact::localTime(const QString &time)
{
    return Catalogue::format(localTimeEntry, {time});
}

} // namespace LocalizedString
