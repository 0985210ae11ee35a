#include "Core/Localization/Categories/Login.h"

#include "Core/Localization/Catalogue.h"
#include "Core/Localization/SupportPhone.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kLogin_goBack{"Login.goBack", "login__go_back", "Go Back", "Title for back button", "",
                                       &Login::goBack};
constexpr CatalogueEntry kLogin_enterPassword{
    "Login.enterPassword", "login__enter_password", "Enter your password.", "Title for Login Password screen", "",
    &Login::enterPassword};
constexpr CatalogueEntry kLogin_forgotPassword{"Login.forgotPassword",
                                               "login__forgot_password",
                                               "Forgot your password? No problem.",
                                               "Label text asking if user forgot their password",
                                               "",
                                               &Login::forgotPassword};
constexpr CatalogueEntry kLogin_openEmail{
    "Login.openEmail", "login__open_email", "Open Email", "Title for open email button", "", &Login::openEmail};
constexpr CatalogueEntry kLogin_emailSent{
    "Login.emailSent",
    "login__email_sent",
    "We've sent you an email with a link that will sign you in instantly! No need to type your password.",
    "Label explaining that a login link was just sent to the user",
    "",
    &Login::emailSent};
constexpr CatalogueEntry kLogin_ratherEnterPassword{"Login.ratherEnterPassword",
                                                    "login__rather_enter_password",
                                                    "I'd rather type my password",
                                                    "Button title to enter password",
                                                    "",
                                                    &Login::ratherEnterPassword};
constexpr CatalogueEntry kLogin_assistance{
    "Login.assistance", "login__assistance", "Need login assistance?", "Label asking if user needs login assitance", "",
    &Login::assistance};
constexpr CatalogueEntry kLogin_signIn{"Login.signIn", "login__sign_in", "Sign In", "Screen title to login", "",
                                       &Login::signIn};
constexpr CatalogueEntry kLogin_welcome{
    "Login.welcome", "login__welcome", "Use the email associated with your account.", "Welcome subtitle", "",
    &Login::welcome};
constexpr CatalogueEntry kLogin_email{"Login.email", "login__email", "Email", "Email textfield placeholder text", "",
                                      &Login::email};
constexpr CatalogueEntry kLogin_password{
    "Login.password", "login__password", "Password", "Password textfield placeholder text", "", &Login::password};
constexpr CatalogueEntry kLogin_Continue_title{
    "Login.Continue.title", "login__continue__title", "Continue", "Continue title", "", &Login::Continue::title};
constexpr CatalogueEntry kLogin_Error_generic{"Login.Error.generic",
                                              "login__error__generic",
                                              "Unable to login. Please try again.",
                                              "Message displayed when an unknown error happens during login",
                                              "",
                                              &Login::Error::generic};
constexpr CatalogueEntry kLogin_Error_alreadyLoggedIn{"Login.Error.alreadyLoggedIn",
                                                      "login__error__already_logged_in",
                                                      "You're already logged in. Please log out and try again.",
                                                      "Error when user clicks a login link while already logged in",
                                                      "",
                                                      &Login::Error::alreadyLoggedIn};
constexpr CatalogueEntry kLogin_Error_invalidEmail{"Login.Error.invalidEmail",
                                                   "login__error__invalid_email",
                                                   "Invalid Email",
                                                   "Error message displayed when email is invalid",
                                                   "",
                                                   &Login::Error::invalidEmail};
constexpr CatalogueEntry kLogin_Error_authorized{"Login.Error.authorized",
                                                 "login__error__auto_auth",
                                                 "Email not authorized",
                                                 "Message displayed when email is not authorized for Lorvane",
                                                 "",
                                                 &Login::Error::authorized};
constexpr CatalogueEntry kLogin_Error_emailApp{"Login.Error.emailApp",
                                               "login__error__email_app",
                                               "Unable to open your email app.",
                                               "Message displayed when we cannot open the email app",
                                               "",
                                               &Login::Error::emailApp};
constexpr CatalogueEntry kLogin_Error_credentials{"Login.Error.credentials",
                                                  "login__error__credentials",
                                                  "Invalid Credentials",
                                                  "Message displayed when credentials are incorrect",
                                                  "",
                                                  &Login::Error::credentials};
constexpr CatalogueEntry kLogin_Error_client{"Login.Error.client",
                                             "login__error__client",
                                             "Invalid device client",
                                             "Message displayed when the device client is incorrect",
                                             "",
                                             &Login::Error::client};
constexpr CatalogueEntry kLogin_Error_paidService{"Login.Error.paidService",
                                                  "login__error__paid_service",
                                                  "Trying to access a paid service",
                                                  "Message displayed when user is trying to access a paid service",
                                                  "",
                                                  &Login::Error::paidService};
constexpr CatalogueEntry kLogin_callSupport{
    "Login.callSupport", "login__call_support", "Call Support %@", "Button title to call support", "@", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kLogin_goBack,
    &kLogin_enterPassword,
    &kLogin_forgotPassword,
    &kLogin_openEmail,
    &kLogin_emailSent,
    &kLogin_ratherEnterPassword,
    &kLogin_assistance,
    &kLogin_signIn,
    &kLogin_welcome,
    &kLogin_email,
    &kLogin_password,
    &kLogin_Continue_title,
    &kLogin_Error_generic,
    &kLogin_Error_alreadyLoggedIn,
    &kLogin_Error_invalidEmail,
    &kLogin_Error_authorized,
    &kLogin_Error_emailApp,
    &kLogin_Error_credentials,
    &kLogin_Error_client,
    &kLogin_Error_paidService,
    &kLogin_callSupport,
};

} // namespace

LOCALIZED_STRING_ENTRY(Login::goBack, kLogin_goBack)
LOCALIZED_STRING_ENTRY(Login::enterPassword, kLogin_enterPassword)
LOCALIZED_STRING_ENTRY(Login::forgotPassword, kLogin_forgotPassword)
LOCALIZED_STRING_ENTRY(Login::openEmail, kLogin_openEmail)
LOCALIZED_STRING_ENTRY(Login::emailSent, kLogin_emailSent)
LOCALIZED_STRING_ENTRY(Login::ratherEnterPassword, kLogin_ratherEnterPassword)
LOCALIZED_STRING_ENTRY(Login::assistance, kLogin_assistance)
LOCALIZED_STRING_ENTRY(Login::signIn, kLogin_signIn)
LOCALIZED_STRING_ENTRY(Login::welcome, kLogin_welcome)
LOCALIZED_STRING_ENTRY(Login::email, kLogin_email)
LOCALIZED_STRING_ENTRY(Login::password, kLogin_password)
LOCALIZED_STRING_ENTRY(Login::Continue::title, kLogin_Continue_title)
LOCALIZED_STRING_ENTRY(Login::Error::generic, kLogin_Error_generic)
LOCALIZED_STRING_ENTRY(Login::Error::alreadyLoggedIn, kLogin_Error_alreadyLoggedIn)
LOCALIZED_STRING_ENTRY(Login::Error::invalidEmail, kLogin_Error_invalidEmail)
LOCALIZED_STRING_ENTRY(Login::Error::authorized, kLogin_Error_authorized)
LOCALIZED_STRING_ENTRY(Login::Error::emailApp, kLogin_Error_emailApp)
LOCALIZED_STRING_ENTRY(Login::Error::credentials, kLogin_Error_credentials)
LOCALIZED_STRING_ENTRY(Login::Error::client, kLogin_Error_client)
LOCALIZED_STRING_ENTRY(Login::Error::paidService, kLogin_Error_paidService)

QString Login::callSupport()
{
    return Catalogue::format(kLogin_callSupport, {supportPhone()});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> loginEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
