/*
 * Supplies the update texts from Update.def and fills the version line. Version and build are both
 * handed over even when absent, as empty text, so the number of arguments stays two.
 */
#include "Core/Localization/Categories/Update.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Update.def"
#define LOCALIZED_STRING_GROUP updateEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Update::version(const std::optional<QString> &version, const std::optional<QString> &build)
{
    return Catalogue::format(versionEntry, {version.value_or(QString()), build.value_or(QString())});
}

} // namespace LocalizedString
