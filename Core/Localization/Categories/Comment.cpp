/*
 * Defines the comment texts and the functions that put a count into them. Counts are turned into
 * text before filling, so they go in as '@' arguments, not as numbers.
 */
#include "Core/Localization/Categories/Comment.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Comment.def"
#define LOCALIZED_STRING_GROUP commentEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Comment::more(qint64 count)
{
    return Catalogue::format(moreEntry, {QString::number(count)});
}

QString Comment::view(qint64 count)
{
    // Only 1 takes the singular text; 0 and 12 both use the plural format.
    if (count == 1)
        return viewOne();
    return Catalogue::format(viewEntry, {QString::number(count)});
}

} // namespace LocalizedString
