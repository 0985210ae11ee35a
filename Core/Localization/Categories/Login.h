#pragma once

#include <QString>

namespace LocalizedString::Login {

QString goBack();
QString enterPassword();
QString forgotPassword();
QString openEmail();
QString emailSent();
QString ratherEnterPassword();
QString assistance();
QString signIn();
QString welcome();
QString email();
QString password();
// "Call Support" and the support number; read anew every time, unlike the top-level callSupport.
QString callSupport();

} // namespace LocalizedString::Login

namespace LocalizedString::Login::Continue {

QString title();

} // namespace LocalizedString::Login::Continue

namespace LocalizedString::Login::Error {

QString generic();
QString alreadyLoggedIn();
QString invalidEmail();
QString authorized();
QString emailApp();
QString credentials();
QString client();
QString paidService();

} // namespace LocalizedString::Login::Error
