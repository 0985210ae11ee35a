#include "Core/Localization/Categories/HelpfulResources.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kHelpfulResources_title{
    "HelpfulResources.title", "helpful_resources__title", "Helpful Resources", "Title for helpful resources screen", "",
    &HelpfulResources::title};
constexpr CatalogueEntry kHelpfulResources_visitSite{
    "HelpfulResources.visitSite", "helpful_resources__visit_site", "VISIT SITE", "Label for visiting website", "",
    &HelpfulResources::visitSite};
constexpr CatalogueEntry kHelpfulResources_Error_noNetwork{
    "HelpfulResources.Error.noNetwork",
    "helpful_resources__error__no_network",
    "Your device is offline. Connect to data or wifi to access Helpful Resources.",
    "Error shown when trying to access helpful resources with no network connection",
    "",
    &HelpfulResources::Error::noNetwork};

constexpr const CatalogueEntry *entries[] = {
    &kHelpfulResources_title,
    &kHelpfulResources_visitSite,
    &kHelpfulResources_Error_noNetwork,
};

} // namespace

LOCALIZED_STRING_ENTRY(HelpfulResources::title, kHelpfulResources_title)
LOCALIZED_STRING_ENTRY(HelpfulResources::visitSite, kHelpfulResources_visitSite)
LOCALIZED_STRING_ENTRY(HelpfulResources::Error::noNetwork, kHelpfulResources_Error_noNetwork)

namespace Catalogue {

std::span<const CatalogueEntry *const> helpfulResourcesEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
