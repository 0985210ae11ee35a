#include "Core/Localization/Categories/Dashboard.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kDashboard_adminTools{"Dashboard.adminTools",
                                               "dashboard__admin_tools",
                                               "Admin Tools",
                                               "Title for button to get into admin tools page",
                                               "",
                                               &Dashboard::adminTools};
constexpr CatalogueEntry kDashboard_Error_noNetwork{
    "Dashboard.Error.noNetwork",
    "dashboard__error__no_network",
    "Your device is offline. Connect to data or wifi to access Admin Tools.",
    "Error shown when trying to access admin dashboard with no network connection",
    "",
    &Dashboard::Error::noNetwork};
constexpr CatalogueEntry kDashboard_Error_unableToLoadPage{"Dashboard.Error.unableToLoadPage",
                                                           "dashboard__error__unable_to_load_page",
                                                           "Unable to load this page",
                                                           "Error shown when receiving an error trying to load a page",
                                                           "",
                                                           &Dashboard::Error::unableToLoadPage};
constexpr CatalogueEntry kDashboard_Showcase_title{"Dashboard.Showcase.title",
                                                   "dashboard__showcase__title",
                                                   "New! Admin Tools",
                                                   "Title for showcase view guiding users to the dashboard feature",
                                                   "",
                                                   &Dashboard::Showcase::title};
constexpr CatalogueEntry kDashboard_Showcase_subtext{
    "Dashboard.Showcase.subtext",
    "dashboard__showcase__subtext",
    "Tap on this icon to manage your loved one's Lorvane apps, photos, contacts, and more.",
    "Subtext for showcase view guiding users to the dashboard feature",
    "",
    &Dashboard::Showcase::subtext};

constexpr const CatalogueEntry *entries[] = {
    &kDashboard_adminTools,     &kDashboard_Error_noNetwork,  &kDashboard_Error_unableToLoadPage,
    &kDashboard_Showcase_title, &kDashboard_Showcase_subtext,
};

} // namespace

LOCALIZED_STRING_ENTRY(Dashboard::adminTools, kDashboard_adminTools)
LOCALIZED_STRING_ENTRY(Dashboard::Error::noNetwork, kDashboard_Error_noNetwork)
LOCALIZED_STRING_ENTRY(Dashboard::Error::unableToLoadPage, kDashboard_Error_unableToLoadPage)
LOCALIZED_STRING_ENTRY(Dashboard::Showcase::title, kDashboard_Showcase_title)
LOCALIZED_STRING_ENTRY(Dashboard::Showcase::subtext, kDashboard_Showcase_subtext)

namespace Catalogue {

std::span<const CatalogueEntry *const> dashboardEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
