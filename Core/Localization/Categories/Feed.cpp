/*
 * Defines the feed's texts and composes two of them, the header's prompt and the greeting.
 */
#include "Core/Localization/Categories/Feed.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Feed.def"
#define LOCALIZED_STRING_GROUP feedEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Feed::prompt()
{
    return promptQuestion() + QLatin1Char('\n') + promptRequest() + QLatin1Char('\n');
}

QString Feed::greet(const std::optional<QString> &name)
{
    if (!name)
        return greetingNameless();
    // The entry is passed along with its text so that fill() can use the English when a translated
    // format does not fit one name.
    return Catalogue::fill(greetingNamedEntry, greetingNamed(), {*name});
}

} // namespace LocalizedString
