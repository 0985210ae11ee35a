/*
 * Supplies the sharing texts from Share.def and fills the "more" text with an item count, passed
 * on unchanged.
 */
#include "Core/Localization/Categories/Share.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Share.def"
#define LOCALIZED_STRING_GROUP shareEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Share::more(qint64 items)
{
    return Catalogue::format(moreEntry, {static_cast<long long>(items)});
}

} // namespace LocalizedString
