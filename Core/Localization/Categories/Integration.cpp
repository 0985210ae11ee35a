#include "Core/Localization/Categories/Integration.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kIntegration_addAccount{"Integration.addAccount",
                                                 "integration__add_account",
                                                 "Add Account",
                                                 "Title for add social media account button",
                                                 "",
                                                 &Integration::addAccount};
constexpr CatalogueEntry kIntegration_noAccounts{"Integration.noAccounts",
                                                 "integration__no_accounts",
                                                 "No accounts linked",
                                                 "Hint for integrations screen when user has no linked accounts",
                                                 "",
                                                 &Integration::noAccounts};
constexpr CatalogueEntry kIntegration_tapAddAccount{"Integration.tapAddAccount",
                                                    "integration__tap_add_account",
                                                    "Tap Add Account to get started",
                                                    "Prompt user to tap Add Account button",
                                                    "",
                                                    &Integration::tapAddAccount};
constexpr CatalogueEntry kIntegration_profile{
    "Integration.profile", "integration__profile", "Profile", "Title for unnamed integration profile", "",
    &Integration::profile};
constexpr CatalogueEntry kIntegration_Facebook_summary{
    "Integration.Facebook.summary",
    "integration__facebook__summary",
    "Linking Facebook will share any photos or videos you post to Facebook with your Lorvane contacts. Comments on "
    "photos are not synced between Lorvane and Facebook.",
    "Summary of Facebook integration",
    "",
    &Integration::Facebook::summary};
constexpr CatalogueEntry kIntegration_Facebook_notEnoughPermissions{
    "Integration.Facebook.notEnoughPermissions",
    "integration__facebook__not_enough_permissions",
    "You must allow all permissions to link your Facebook account. Please try again.",
    "Facebook error explaining permission issue",
    "",
    &Integration::Facebook::notEnoughPermissions};
constexpr CatalogueEntry kIntegration_Facebook_relink{
    "Integration.Facebook.relink",
    "integration__facebook__relink",
    "Your Facebook photos are no longer being posted to Lorvane. Tap here to re-link your Facebook account.",
    "Banner title requesting user to relink Facebook by tapping",
    "",
    &Integration::Facebook::relink};
constexpr CatalogueEntry kIntegration_Facebook_relinkAccount{
    "Integration.Facebook.relinkAccount",
    "integration__facebook__relink",
    "Your Facebook photos are no longer being posted to Lorvane. Tap the toggle below to re-link your Facebook "
    "account.",
    "Banner title requesting user to relink Facebook",
    "",
    &Integration::Facebook::relinkAccount};
constexpr CatalogueEntry kIntegration_Facebook_Error_refreshing{
    "Integration.Facebook.Error.refreshing",
    "integration__facebook__error__refreshing",
    "Refresh failed. Please try again.",
    "Error message when trying to refresh a facebook integration",
    "",
    &Integration::Facebook::Error::refreshing};
constexpr CatalogueEntry kIntegration_Error_disabling{"Integration.Error.disabling",
                                                      "integration__error__disabling",
                                                      "Disabling integration failed.",
                                                      "Error message displayed when disabling an integration",
                                                      "",
                                                      &Integration::Error::disabling};
constexpr CatalogueEntry kIntegration_Error_loading{"Integration.Error.loading",
                                                    "integration__error__loading",
                                                    "Unable to load your integrations.",
                                                    "Error message displayed when trying to get integrations",
                                                    "",
                                                    &Integration::Error::loading};
constexpr CatalogueEntry kIntegration_title{"Integration.title",
                                            "integration__title",
                                            "%@ Integration",
                                            "Title for integration screen. Example: Facebook Integration",
                                            "@",
                                            nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kIntegration_addAccount,
    &kIntegration_noAccounts,
    &kIntegration_tapAddAccount,
    &kIntegration_profile,
    &kIntegration_Facebook_summary,
    &kIntegration_Facebook_notEnoughPermissions,
    &kIntegration_Facebook_relink,
    &kIntegration_Facebook_relinkAccount,
    &kIntegration_Facebook_Error_refreshing,
    &kIntegration_Error_disabling,
    &kIntegration_Error_loading,
    &kIntegration_title,
};

} // namespace

LOCALIZED_STRING_ENTRY(Integration::addAccount, kIntegration_addAccount)
LOCALIZED_STRING_ENTRY(Integration::noAccounts, kIntegration_noAccounts)
LOCALIZED_STRING_ENTRY(Integration::tapAddAccount, kIntegration_tapAddAccount)
LOCALIZED_STRING_ENTRY(Integration::profile, kIntegration_profile)
LOCALIZED_STRING_ENTRY(Integration::Facebook::summary, kIntegration_Facebook_summary)
LOCALIZED_STRING_ENTRY(Integration::Facebook::notEnoughPermissions, kIntegration_Facebook_notEnoughPermissions)
LOCALIZED_STRING_ENTRY(Integration::Facebook::relink, kIntegration_Facebook_relink)
LOCALIZED_STRING_ENTRY(Integration::Facebook::relinkAccount, kIntegration_Facebook_relinkAccount)
LOCALIZED_STRING_ENTRY(Integration::Facebook::Error::refreshing, kIntegration_Facebook_Error_refreshing)
LOCALIZED_STRING_ENTRY(Integration::Error::disabling, kIntegration_Error_disabling)
LOCALIZED_STRING_ENTRY(Integration::Error::loading, kIntegration_Error_loading)

QString Integration::noAccountsPrompt()
{
    return noAccounts() + QLatin1Char('\n') + tapAddAccount();
}

QString Integration::title(const QString &forService)
{
    return Catalogue::format(kIntegration_title, {forService});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> integrationEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
