#include "Core/Localization/Categories/Settings.h"

#include "Core/Localization/Catalogue.h"

#include <QLocale>
#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kSettings_title{"Settings.title", "settings__title", "Settings", "Title for Settings", "",
                                         &Settings::title};
constexpr CatalogueEntry kSettings_open{
    "Settings.open", "settings__open", "Open Settings", "Settings open action prompt", "", &Settings::open};
constexpr CatalogueEntry kSettings_Notifications_title{
    "Settings.Notifications.title", "settings__notifications_title", "Notifications", "Title for Notifications", "",
    &Settings::Notifications::title};
constexpr CatalogueEntry kSettings_Notifications_Error_set{
    "Settings.Notifications.Error.set",
    "settings__notifications__error__generic",
    "Updating notification preference failed",
    "Error message is request to change notification preference fails",
    "",
    &Settings::Notifications::Error::set};
constexpr CatalogueEntry kSettings_Notifications_Error_fetch{
    "Settings.Notifications.Error.fetch",
    "settings__notification__error__fetch",
    "Unable to load notification preferences",
    "Error message telling user there was an error retreiving their notification preferences",
    "",
    &Settings::Notifications::Error::fetch};
constexpr CatalogueEntry kSettings_Support_title{
    "Settings.Support.title", "settings__support_title", "Support", "Title for Customer Support", "",
    &Settings::Support::title};
constexpr CatalogueEntry kSettings_Support_call{
    "Settings.Support.call", "settings__support_call", "Call Customer Support", "Call customer support label", "",
    &Settings::Support::call};
constexpr CatalogueEntry kSettings_Support_email{
    "Settings.Support.email", "settings__support_email", "Email Customer Support", "Email customer support label", "",
    &Settings::Support::email};
constexpr CatalogueEntry kSettings_Support_feedback{
    "Settings.Support.feedback", "settings__support_feedback", "Share Feedback", "Share feedback support label", "",
    &Settings::Support::feedback};
constexpr CatalogueEntry kSettings_Feedback_title{
    "Settings.Feedback.title", "settings__feedback_title", "Feedback", "Title for Feedback", "",
    &Settings::Feedback::title};
constexpr CatalogueEntry kSettings_Feedback_provideCallQualityFeedback{"Settings.Feedback.provideCallQualityFeedback",
                                                                       "settings__feedback_quality",
                                                                       "Provide Call Quality Feedback",
                                                                       "Provide call quality feedback label",
                                                                       "",
                                                                       &Settings::Feedback::provideCallQualityFeedback};
constexpr CatalogueEntry kSettings_Feedback_Error_set{"Settings.Feedback.Error.set",
                                                      "settings__feedback__error__generic",
                                                      "Updating feedback preference failed",
                                                      "Error message is request to change feedbacl preference fails",
                                                      "",
                                                      &Settings::Feedback::Error::set};
constexpr CatalogueEntry kSettings_Integration_title{"Settings.Integration.title",
                                                     "settings__integration__title",
                                                     "Social Media Integrations",
                                                     "Title for Social Media Integrations",
                                                     "",
                                                     &Settings::Integration::title};
constexpr CatalogueEntry kSettings_Integration_facebook{
    "Settings.Integration.facebook", "settings__integration__facebook", "Facebook", "Facebook label", "",
    &Settings::Integration::facebook};
constexpr CatalogueEntry kSettings_Other_title{
    "Settings.Other.title", "settings__other__title", "Other", "Title for Other", "", &Settings::Other::title};
constexpr CatalogueEntry kSettings_Other_Billing_title{"Settings.Other.Billing.title",
                                                       "settings__other__billing__title",
                                                       "Billing Account",
                                                       "Title for Billing Account",
                                                       "",
                                                       &Settings::Other::Billing::title};
constexpr CatalogueEntry kSettings_Other_Billing_zevo{"Settings.Other.Billing.zevo",
                                                      "settings__other__billing__zevo",
                                                      "Edit in Zevo",
                                                      "Button title to Edit info in Zevo app",
                                                      "",
                                                      &Settings::Other::Billing::zevo};
constexpr CatalogueEntry kSettings_Other_Billing_accountInfo{"Settings.Other.Billing.accountInfo",
                                                             "settings__other__billing__account_info",
                                                             "Account Info",
                                                             "Title for Account Info",
                                                             "",
                                                             &Settings::Other::Billing::accountInfo};
constexpr CatalogueEntry kSettings_Other_Logout_title{
    "Settings.Other.Logout.title",  "settings__other__logout__title", "Logout", "Logout title", "",
    &Settings::Other::Logout::title};
constexpr CatalogueEntry kSettings_Other_Logout_logout{
    "Settings.Other.Logout.logout",
    "settings__other__logout__logout",
    "Logout",
    "The word Logout, users type out this word when they want to logout of the app",
    "",
    &Settings::Other::Logout::logout};
constexpr CatalogueEntry kSettings_Other_Logout_areYouSure{
    "Settings.Other.Logout.areYouSure",
    "settings__other__logout__are_you_sure",
    "Are you sure you want to logout? Please type the word 'logout' to confirm.",
    "Logout confirmation question",
    "",
    &Settings::Other::Logout::areYouSure};
constexpr CatalogueEntry kSettings_Other_Billing_phone{"Settings.Other.Billing.phone",
                                                       "settings__other__billing__phone",
                                                       "%@ Phone Number",
                                                       "Title for type of phone number ie Home Phone Number",
                                                       "@",
                                                       nullptr};
constexpr CatalogueEntry kSettings_Other_Logout_getLogoutMessage{
    "Settings.Other.Logout.getLogoutMessage",
    "settings__other__logout__are_you_sure_message",
    "Are you sure you want to logout? Please type the word '%@' to confirm.",
    "Logout confirmation question",
    "@",
    nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kSettings_title,
    &kSettings_open,
    &kSettings_Notifications_title,
    &kSettings_Notifications_Error_set,
    &kSettings_Notifications_Error_fetch,
    &kSettings_Support_title,
    &kSettings_Support_call,
    &kSettings_Support_email,
    &kSettings_Support_feedback,
    &kSettings_Feedback_title,
    &kSettings_Feedback_provideCallQualityFeedback,
    &kSettings_Feedback_Error_set,
    &kSettings_Integration_title,
    &kSettings_Integration_facebook,
    &kSettings_Other_title,
    &kSettings_Other_Billing_title,
    &kSettings_Other_Billing_zevo,
    &kSettings_Other_Billing_accountInfo,
    &kSettings_Other_Logout_title,
    &kSettings_Other_Logout_logout,
    &kSettings_Other_Logout_areYouSure,
    &kSettings_Other_Billing_phone,
    &kSettings_Other_Logout_getLogoutMessage,
};

// Every word's first letter upper case and the rest lower case, in the user's locale; words are separated by white
// space.
QString capitalisedWords(const QString &text)
{
    const QLocale locale;
    QString result = locale.toLower(text);
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            result.replace(i, 1, locale.toUpper(QString(c)));
            wordStart = false;
        }
    }
    return result;
}

} // namespace

LOCALIZED_STRING_ENTRY(Settings::title, kSettings_title)
LOCALIZED_STRING_ENTRY(Settings::open, kSettings_open)
LOCALIZED_STRING_ENTRY(Settings::Notifications::title, kSettings_Notifications_title)
LOCALIZED_STRING_ENTRY(Settings::Notifications::Error::set, kSettings_Notifications_Error_set)
LOCALIZED_STRING_ENTRY(Settings::Notifications::Error::fetch, kSettings_Notifications_Error_fetch)
LOCALIZED_STRING_ENTRY(Settings::Support::title, kSettings_Support_title)
LOCALIZED_STRING_ENTRY(Settings::Support::call, kSettings_Support_call)
LOCALIZED_STRING_ENTRY(Settings::Support::email, kSettings_Support_email)
LOCALIZED_STRING_ENTRY(Settings::Support::feedback, kSettings_Support_feedback)
LOCALIZED_STRING_ENTRY(Settings::Feedback::title, kSettings_Feedback_title)
LOCALIZED_STRING_ENTRY(Settings::Feedback::provideCallQualityFeedback, kSettings_Feedback_provideCallQualityFeedback)
LOCALIZED_STRING_ENTRY(Settings::Feedback::Error::set, kSettings_Feedback_Error_set)
LOCALIZED_STRING_ENTRY(Settings::Integration::title, kSettings_Integration_title)
LOCALIZED_STRING_ENTRY(Settings::Integration::facebook, kSettings_Integration_facebook)
LOCALIZED_STRING_ENTRY(Settings::Other::title, kSettings_Other_title)
LOCALIZED_STRING_ENTRY(Settings::Other::Billing::title, kSettings_Other_Billing_title)
LOCALIZED_STRING_ENTRY(Settings::Other::Billing::zevo, kSettings_Other_Billing_zevo)
LOCALIZED_STRING_ENTRY(Settings::Other::Billing::accountInfo, kSettings_Other_Billing_accountInfo)
LOCALIZED_STRING_ENTRY(Settings::Other::Logout::title, kSettings_Other_Logout_title)
LOCALIZED_STRING_ENTRY(Settings::Other::Logout::logout, kSettings_Other_Logout_logout)
LOCALIZED_STRING_ENTRY(Settings::Other::Logout::areYouSure, kSettings_Other_Logout_areYouSure)

QString Settings::Other::Billing::phone(const QString &type)
{
    return Catalogue::format(kSettings_Other_Billing_phone, {capitalisedWords(type)});
}

QString Settings::Other::Logout::getLogoutMessage(const QString &word)
{
    return Catalogue::format(kSettings_Other_Logout_getLogoutMessage, {word});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> settingsEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
