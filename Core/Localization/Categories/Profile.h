#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Profile {

QString addAdditionalEmail();
QString addAdditionalNumber();
QString addContactInfo();
QString addEmailAddress();
QString additionalContactInformation();
QString additionalEmailSaved();
QString additionalEmailRemovedSuccess();
QString additionalContactInfoExplanation();
QString additionalNumberSaved();
QString additionalNumberRemovedSuccess();
QString addPhoneNumber();
QString addPrimaryNumber();
QString contactInfoDescription();
QString country();
QString edit();
QString editPrimaryEmail();
QString editPrimaryNumber();
QString editAdditionalEmail();
QString editAdditionalNumber();
QString emailAddress();
QString information();
QString location();
QString makePrimary();
QString makePrimaryEmailTitle();
QString makePrimaryPhoneTitle();
QString phoneNumber();
QString primaryContactInformation();
QString primaryContactInfoExplanation();
QString primaryEmailExplanation();
QString primaryEmailSaved();
QString primaryPhoneExplanation();
QString primaryNumberSaved();
QString removeEmailTitle();
QString removeEmailMessage();
QString removePhoneTitle();
QString removePhoneMessage();
QString modifyLVEmailMessage();
QString modifyTwilioPhoneMessage();
QString replacePrimaryEmailConfirmTitle();
QString replacePrimaryEmailConfirmBody();
QString replacePrimaryPhoneConfirmTitle();
QString replacePrimaryPhoneConfirmBody();
QString replacePrimaryEmailSuccess();
QString replacePrimaryPhoneSuccess();
QString dialogOkay();
QString secondaryEmail();
QString secondaryPhoneNumber();
QString title();
QString typeInLocation();
QString makePrimaryEmailMessage(const std::optional<QString> &email);
QString makePrimaryPhoneMessage(const std::optional<QString> &phoneNumber);

} // namespace LocalizedString::Profile
