#include "Core/Localization/LocalizedString.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/LocalizedString.def"
#define LOCALIZED_STRING_GROUP topLevelEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString done(std::optional<bool> exclamation)
{
    return exclamation.value_or(false) ? doneExclamatory() : doneDeclarative();
}

QString name(const std::optional<QString> &first, const std::optional<QString> &last)
{
    return Catalogue::format(nameEntry, {first.value_or(QString()), last.value_or(QString())});
}

} // namespace LocalizedString
