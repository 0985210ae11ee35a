/*
 * Supplies the post texts from Post.def and fills the photo credit with a first name. An absent
 * name becomes empty text.
 */
#include "Core/Localization/Categories/Post.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Post.def"
#define LOCALIZED_STRING_GROUP postEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Post::photoBy(const std::optional<QString> &firstname)
{
    return Catalogue::format(photoByEntry, {firstname.value_or(QString())});
}

} // namespace LocalizedString
