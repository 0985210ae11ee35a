#pragma once

#include <QString>

namespace LocalizedString::Settings {

QString title();
QString open();

} // namespace LocalizedString::Settings

namespace LocalizedString::Settings::Notifications {

QString title();

} // namespace LocalizedString::Settings::Notifications

namespace LocalizedString::Settings::Notifications::Error {

QString set();
QString fetch();

} // namespace LocalizedString::Settings::Notifications::Error

namespace LocalizedString::Settings::Support {

QString title();
QString call();
QString email();
QString feedback();

} // namespace LocalizedString::Settings::Support

namespace LocalizedString::Settings::Feedback {

QString title();
QString provideCallQualityFeedback();

} // namespace LocalizedString::Settings::Feedback

namespace LocalizedString::Settings::Feedback::Error {

QString set();

} // namespace LocalizedString::Settings::Feedback::Error

namespace LocalizedString::Settings::Integration {

QString title();
QString facebook();

} // namespace LocalizedString::Settings::Integration

namespace LocalizedString::Settings::Other {

QString title();

} // namespace LocalizedString::Settings::Other

namespace LocalizedString::Settings::Other::Billing {

QString title();
QString zevo();
QString accountInfo();
// The title of a billing phone number of the given type, the type's words capitalised ("home" gives Home Phone
// Number).
QString phone(const QString &type);

} // namespace LocalizedString::Settings::Other::Billing

namespace LocalizedString::Settings::Other::Logout {

QString title();
QString logout();
QString areYouSure();
// The logout confirmation asking to type the given word, which is shown unchanged.
QString getLogoutMessage(const QString &word);

} // namespace LocalizedString::Settings::Other::Logout
