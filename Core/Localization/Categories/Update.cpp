#include "Core/Localization/Categories/Update.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kUpdate_now{"Update.now", "update__now", "Update Now", "Update time sensitive action prompt",
                                     "",           &Update::now};
constexpr CatalogueEntry kUpdate_newVersion{"Update.newVersion",
                                            "update__new_version",
                                            "New Version Available!",
                                            "Title for available new application version",
                                            "",
                                            &Update::newVersion};
constexpr CatalogueEntry kUpdate_please{
    "Update.please", "update__please", "Please update from the app store.", "Application update prompt", "",
    &Update::please};
constexpr CatalogueEntry kUpdate_localbuild{"Update.localbuild",
                                            "update__localbuild",
                                            "localbuild",
                                            "Version of app when running locally from the computer.",
                                            "",
                                            &Update::localbuild};
constexpr CatalogueEntry kUpdate_version{
    "Update.version", "update__version", "Version %1$@ (Build %2$@)", "Version denomination", "@@", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kUpdate_now, &kUpdate_newVersion, &kUpdate_please, &kUpdate_localbuild, &kUpdate_version,
};

} // namespace

LOCALIZED_STRING_ENTRY(Update::now, kUpdate_now)
LOCALIZED_STRING_ENTRY(Update::newVersion, kUpdate_newVersion)
LOCALIZED_STRING_ENTRY(Update::please, kUpdate_please)
LOCALIZED_STRING_ENTRY(Update::localbuild, kUpdate_localbuild)

QString Update::version(const std::optional<QString> &version, const std::optional<QString> &build)
{
    return Catalogue::format(kUpdate_version, {version.value_or(QString()), build.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> updateEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
