#pragma once

#include <QString>

namespace LocalizedString::Contact {

QString information();
QString contacts();
QString all();
QString starred();
QString notContacts();
QString helpfulResources();
QString localTime(const QString &time);

} // namespace LocalizedString::Contact

namespace LocalizedString::Contact::Error {

QString emailNotSetUp();
QString noEmail();
QString noPhoneNumber();
QString smsNotSetUp();
QString noContact();
QString newNotification();

} // namespace LocalizedString::Contact::Error

namespace LocalizedString::Contact::Delete {

QString title();
QString confirmation();
QString options();
QString remove();

} // namespace LocalizedString::Contact::Delete

namespace LocalizedString::Contact::Delete::Error {

QString notContactWithTargetUser();
QString admin();

} // namespace LocalizedString::Contact::Delete::Error
