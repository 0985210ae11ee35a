#pragma once

#include <QString>

namespace LocalizedString::Integration {

QString addAccount();
QString noAccounts();
QString tapAddAccount();
QString profile();
// noAccounts and tapAddAccount on two lines.
QString noAccountsPrompt();
QString title(const QString &forService);

} // namespace LocalizedString::Integration

namespace LocalizedString::Integration::Facebook {

QString summary();
QString notEnoughPermissions();
QString relink();
QString relinkAccount();

} // namespace LocalizedString::Integration::Facebook

namespace LocalizedString::Integration::Facebook::Error {

QString refreshing();

} // namespace LocalizedString::Integration::Facebook::Error

namespace LocalizedString::Integration::Error {

QString disabling();
QString loading();

} // namespace LocalizedString::Integration::Error
