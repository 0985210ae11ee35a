#include "Core/Localization/Categories/Profile.h"

#include "Core/Localization/Catalogue.h"
#include "Core/Localization/SupportPhone.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kProfile_addAdditionalEmail{"Profile.addAdditionalEmail",
                                                     "profile__add_additional_email",
                                                     "Add Additional Email",
                                                     "Title for add additional email screen",
                                                     "",
                                                     &Profile::addAdditionalEmail};
constexpr CatalogueEntry kProfile_addAdditionalNumber{"Profile.addAdditionalNumber",
                                                      "profile__add_additional_number",
                                                      "Add Additional Number",
                                                      "Title for add additional phone screen",
                                                      "",
                                                      &Profile::addAdditionalNumber};
constexpr CatalogueEntry kProfile_addContactInfo{"Profile.addContactInfo",
                                                 "profile__add_contact_info",
                                                 "Add Contact Information",
                                                 "Title for action to add contact information",
                                                 "",
                                                 &Profile::addContactInfo};
constexpr CatalogueEntry kProfile_addEmailAddress{"Profile.addEmailAddress",
                                                  "profile__add_email_address",
                                                  "Add Email Address",
                                                  "Title for action to add an email address to a profile",
                                                  "",
                                                  &Profile::addEmailAddress};
constexpr CatalogueEntry kProfile_additionalContactInformation{"Profile.additionalContactInformation",
                                                               "profile__additional_contact_information",
                                                               "Additional Contact Information",
                                                               "Title for edit additional phone or email screen",
                                                               "",
                                                               &Profile::additionalContactInformation};
constexpr CatalogueEntry kProfile_additionalEmailSaved{"Profile.additionalEmailSaved",
                                                       "profile__additional_email_saved",
                                                       "Additional email saved.",
                                                       "Success message after saving additional email",
                                                       "",
                                                       &Profile::additionalEmailSaved};
constexpr CatalogueEntry kProfile_additionalEmailRemovedSuccess{"Profile.additionalEmailRemovedSuccess",
                                                                "profile__additional_email_removed_success",
                                                                "Additional email removed.",
                                                                "Success message after removing an additional email",
                                                                "",
                                                                &Profile::additionalEmailRemovedSuccess};
constexpr CatalogueEntry kProfile_additionalContactInfoExplanation{
    "Profile.additionalContactInfoExplanation",
    "profile__additional_contact_info_explanation",
    "Additional emails and phone numbers will be added to the Lorvane’s safelist to receive communication.",
    "Explanation for additional emails and phone numbers",
    "",
    &Profile::additionalContactInfoExplanation};
constexpr CatalogueEntry kProfile_additionalNumberSaved{"Profile.additionalNumberSaved",
                                                        "profile__additional_number_saved",
                                                        "Additional number saved.",
                                                        "Success message after saving additional phone",
                                                        "",
                                                        &Profile::additionalNumberSaved};
constexpr CatalogueEntry kProfile_additionalNumberRemovedSuccess{
    "Profile.additionalNumberRemovedSuccess",
    "profile__additional_number_removed_success",
    "Additional number removed.",
    "Success message after removing an additional phone number",
    "",
    &Profile::additionalNumberRemovedSuccess};
constexpr CatalogueEntry kProfile_addPhoneNumber{"Profile.addPhoneNumber",
                                                 "profile__add_phone_number",
                                                 "Add Phone Number",
                                                 "Title for action to add aphone number to a profile",
                                                 "",
                                                 &Profile::addPhoneNumber};
constexpr CatalogueEntry kProfile_addPrimaryNumber{"Profile.addPrimaryNumber",
                                                   "profile__add_primary_number",
                                                   "Add Primary Number",
                                                   "Title for add primary phone screen",
                                                   "",
                                                   &Profile::addPrimaryNumber};
constexpr CatalogueEntry kProfile_contactInfoDescription{
    "Profile.contactInfoDescription",
    "profile__contact_info_description",
    "Add email addresses and phone numbers from which you would like to contact the Lorvane in your family.",
    "Description for contact info section",
    "",
    &Profile::contactInfoDescription};
constexpr CatalogueEntry kProfile_country{
    "Profile.country", "profile__country", "Country", "Title for country field", "", &Profile::country};
constexpr CatalogueEntry kProfile_edit{"Profile.edit", "profile__edit", "Edit", "Title for edit action", "",
                                       &Profile::edit};
constexpr CatalogueEntry kProfile_editPrimaryEmail{"Profile.editPrimaryEmail",
                                                   "profile__edit_primary_email",
                                                   "Edit Primary Email",
                                                   "Title for edit primary email screen",
                                                   "",
                                                   &Profile::editPrimaryEmail};
constexpr CatalogueEntry kProfile_editPrimaryNumber{"Profile.editPrimaryNumber",
                                                    "profile__edit_primary_number",
                                                    "Edit Primary Number",
                                                    "Title for edit primary phone screen",
                                                    "",
                                                    &Profile::editPrimaryNumber};
constexpr CatalogueEntry kProfile_editAdditionalEmail{"Profile.editAdditionalEmail",
                                                      "profile__edit_additional_email",
                                                      "Edit Additional Email",
                                                      "Title for edit additional email screen",
                                                      "",
                                                      &Profile::editAdditionalEmail};
constexpr CatalogueEntry kProfile_editAdditionalNumber{"Profile.editAdditionalNumber",
                                                       "profile__edit_additional_number",
                                                       "Edit Additional Number",
                                                       "Title for edit additional phone screen",
                                                       "",
                                                       &Profile::editAdditionalNumber};
constexpr CatalogueEntry kProfile_emailAddress{
    "Profile.emailAddress", "profile__email_address", "Email Address", "Title for email address", "",
    &Profile::emailAddress};
constexpr CatalogueEntry kProfile_information{
    "Profile.information", "profile__information", "Profile Information", "Title for profile information section", "",
    &Profile::information};
constexpr CatalogueEntry kProfile_location{
    "Profile.location", "profile__location", "Location", "Label text for a user's location", "", &Profile::location};
constexpr CatalogueEntry kProfile_makePrimary{"Profile.makePrimary",
                                              "profile__make_primary",
                                              "Make Primary",
                                              "Action to make a phone number or email address a primary",
                                              "",
                                              &Profile::makePrimary};
constexpr CatalogueEntry kProfile_makePrimaryEmailTitle{
    "Profile.makePrimaryEmailTitle",
    "profile__make_primary_email_title",
    "Make Email Primary?",
    "Title for confirmation dialog asking whether user would like to make an email address their primary.",
    "",
    &Profile::makePrimaryEmailTitle};
constexpr CatalogueEntry kProfile_makePrimaryPhoneTitle{
    "Profile.makePrimaryPhoneTitle",
    "profile__make_primary_phone_title",
    "Make Number Primary?",
    "Title for confirmation dialog asking whether user would like to make a phone number their primary.",
    "",
    &Profile::makePrimaryPhoneTitle};
constexpr CatalogueEntry kProfile_phoneNumber{
    "Profile.phoneNumber", "profile__phone_number", "Phone Number", "Title for phone number", "",
    &Profile::phoneNumber};
constexpr CatalogueEntry kProfile_primaryContactInformation{"Profile.primaryContactInformation",
                                                            "profile__primary_contact_information",
                                                            "Primary Contact Information",
                                                            "Title for edit primary phone or email screen",
                                                            "",
                                                            &Profile::primaryContactInformation};
constexpr CatalogueEntry kProfile_primaryContactInfoExplanation{
    "Profile.primaryContactInfoExplanation",
    "profile__primary_contact_info_explanation",
    "The primary email and phone number will receive all communication from the Lorvane in your network.",
    "Explanation for primary emails and phone numbers",
    "",
    &Profile::primaryContactInfoExplanation};
constexpr CatalogueEntry kProfile_primaryEmailExplanation{
    "Profile.primaryEmailExplanation",
    "profile__primary_email_explanation",
    "A primary email is required to access your account and communicate with the Lorvane in your network.",
    "Explanation for primary email",
    "",
    &Profile::primaryEmailExplanation};
constexpr CatalogueEntry kProfile_primaryEmailSaved{"Profile.primaryEmailSaved",
                                                    "profile__primary_email_saved",
                                                    "Primary email saved.",
                                                    "Success message after saving primary email",
                                                    "",
                                                    &Profile::primaryEmailSaved};
constexpr CatalogueEntry kProfile_primaryPhoneExplanation{
    "Profile.primaryPhoneExplanation",
    "profile__primary_phone_explanation",
    "The primary phone number is required to communicate with the Lorvane in your network. ",
    "Explanation for primary phone number",
    "",
    &Profile::primaryPhoneExplanation};
constexpr CatalogueEntry kProfile_primaryNumberSaved{"Profile.primaryNumberSaved",
                                                     "profile__primary_number_saved",
                                                     "Primary number saved.",
                                                     "Success message after saving primary phone",
                                                     "",
                                                     &Profile::primaryNumberSaved};
constexpr CatalogueEntry kProfile_removeEmailTitle{
    "Profile.removeEmailTitle",
    "profile__remove_email_title",
    "Remove Email",
    "Title for confirmation dialog asking whether user would like to remove an email address.",
    "",
    &Profile::removeEmailTitle};
constexpr CatalogueEntry kProfile_removeEmailMessage{
    "Profile.removeEmailMessage",
    "profile__remove_email_message",
    "Are you sure you want to remove this email address? The removed email will no longer be able to contact the "
    "Lorvane.",
    "Message for confirmation dialog asking whether user would like to remove an email address.",
    "",
    &Profile::removeEmailMessage};
constexpr CatalogueEntry kProfile_removePhoneTitle{
    "Profile.removePhoneTitle",
    "profile__remove_phone_title",
    "Remove Phone Number",
    "Title for confirmation dialog asking whether user would like to remove a phone number.",
    "",
    &Profile::removePhoneTitle};
constexpr CatalogueEntry kProfile_removePhoneMessage{
    "Profile.removePhoneMessage",
    "profile__remove_phone_message",
    "Are you sure you want to remove this phone number? The removed number will no longer be able to contact the "
    "Lorvane.",
    "Message for confirmation dialog asking whether user would like to remove a phone number.",
    "",
    &Profile::removePhoneMessage};
constexpr CatalogueEntry kProfile_modifyLVEmailMessage{
    "Profile.modifyLVEmailMessage",
    "profile__modify_lv_email_message",
    "You can’t edit or remove this email address. Without it, the Lorvane can’t receive emails. To change this, please "
    "call support at ",
    "Message for explanation dialog letting user know why they can't modify a system email.",
    "",
    &Profile::modifyLVEmailMessage};
constexpr CatalogueEntry kProfile_modifyTwilioPhoneMessage{
    "Profile.modifyTwilioPhoneMessage",
    "profile__modify_twlio_phone_message",
    "You can’t edit or remove this phone number. Without this number, the Lorvane can’t receive calls. To change this, "
    "please call support at ",
    "Message for explanation dialog letting user know why they can't modify a system phone number.",
    "",
    &Profile::modifyTwilioPhoneMessage};
constexpr CatalogueEntry kProfile_replacePrimaryEmailConfirmTitle{
    "Profile.replacePrimaryEmailConfirmTitle",
    "profile__replace_primary_email_confirm_title",
    "Replace Primary Email",
    "Title for modal confirming replacement of primary email",
    "",
    &Profile::replacePrimaryEmailConfirmTitle};
constexpr CatalogueEntry kProfile_replacePrimaryEmailConfirmBody{
    "Profile.replacePrimaryEmailConfirmBody",
    "profile__replace_primary_email_confirm_body",
    "The existing primary email will become an additional email.",
    "Body for modal confirming replacement of primary email",
    "",
    &Profile::replacePrimaryEmailConfirmBody};
constexpr CatalogueEntry kProfile_replacePrimaryPhoneConfirmTitle{
    "Profile.replacePrimaryPhoneConfirmTitle",
    "profile__replace_primary_phnoe_confirm_title",
    "Replace Primary Phone Number",
    "Title for modal confirming replacement of primary phone",
    "",
    &Profile::replacePrimaryPhoneConfirmTitle};
constexpr CatalogueEntry kProfile_replacePrimaryPhoneConfirmBody{
    "Profile.replacePrimaryPhoneConfirmBody",
    "profile__replace_primary_phone_confirm_body",
    "The existing primary phone number will become an additional phone number.",
    "Body for modal confirming replacement of primary phone",
    "",
    &Profile::replacePrimaryPhoneConfirmBody};
constexpr CatalogueEntry kProfile_replacePrimaryEmailSuccess{"Profile.replacePrimaryEmailSuccess",
                                                             "profile__replace_primary_email_success",
                                                             "Primary email replaced.",
                                                             "Success message for replacement of primary email",
                                                             "",
                                                             &Profile::replacePrimaryEmailSuccess};
constexpr CatalogueEntry kProfile_replacePrimaryPhoneSuccess{"Profile.replacePrimaryPhoneSuccess",
                                                             "profile__replace_primary_phone_success",
                                                             "Primary phone replaced.",
                                                             "Success message for replacement of primary phone",
                                                             "",
                                                             &Profile::replacePrimaryPhoneSuccess};
constexpr CatalogueEntry kProfile_dialogOkay{
    "Profile.dialogOkay", "profile__dialog_okay", "Okay", "Dialog button text", "", &Profile::dialogOkay};
constexpr CatalogueEntry kProfile_secondaryEmail{
    "Profile.secondaryEmail", "profile__secondary_email", "Secondary Email", "Title for secondary email", "",
    &Profile::secondaryEmail};
constexpr CatalogueEntry kProfile_secondaryPhoneNumber{"Profile.secondaryPhoneNumber",
                                                       "profile__secondary_phone_number",
                                                       "Secondary Phone Number",
                                                       "Title for secondary phone number",
                                                       "",
                                                       &Profile::secondaryPhoneNumber};
constexpr CatalogueEntry kProfile_title{"Profile.title", "profile__title", "Profile", "Profile title", "",
                                        &Profile::title};
constexpr CatalogueEntry kProfile_typeInLocation{"Profile.typeInLocation",
                                                 "profile__type_in_location",
                                                 "Type in a location",
                                                 "Placeholder text to let user know to type in a location",
                                                 "",
                                                 &Profile::typeInLocation};
constexpr CatalogueEntry kProfile_makePrimaryEmailMessage{
    "Profile.makePrimaryEmailMessage",
    "profile__make_primary_email_message",
    "Are you sure you would like to make %1$@ your primary email address? This will change your current primary email "
    "address to be secondary.",
    "Message for confirmation dialog asking whether user would like to make an email address their primary.",
    "@",
    nullptr};
constexpr CatalogueEntry kProfile_makePrimaryPhoneMessage{
    "Profile.makePrimaryPhoneMessage",
    "profile__make_primary_phone_message",
    "Are you sure you would like to make %1$@ your primary phone number? This will change your current primary phone "
    "number to be secondary.",
    "Message for confirmation dialog asking whether user would like to make a phone number their primary.",
    "@",
    nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kProfile_addAdditionalEmail,
    &kProfile_addAdditionalNumber,
    &kProfile_addContactInfo,
    &kProfile_addEmailAddress,
    &kProfile_additionalContactInformation,
    &kProfile_additionalEmailSaved,
    &kProfile_additionalEmailRemovedSuccess,
    &kProfile_additionalContactInfoExplanation,
    &kProfile_additionalNumberSaved,
    &kProfile_additionalNumberRemovedSuccess,
    &kProfile_addPhoneNumber,
    &kProfile_addPrimaryNumber,
    &kProfile_contactInfoDescription,
    &kProfile_country,
    &kProfile_edit,
    &kProfile_editPrimaryEmail,
    &kProfile_editPrimaryNumber,
    &kProfile_editAdditionalEmail,
    &kProfile_editAdditionalNumber,
    &kProfile_emailAddress,
    &kProfile_information,
    &kProfile_location,
    &kProfile_makePrimary,
    &kProfile_makePrimaryEmailTitle,
    &kProfile_makePrimaryPhoneTitle,
    &kProfile_phoneNumber,
    &kProfile_primaryContactInformation,
    &kProfile_primaryContactInfoExplanation,
    &kProfile_primaryEmailExplanation,
    &kProfile_primaryEmailSaved,
    &kProfile_primaryPhoneExplanation,
    &kProfile_primaryNumberSaved,
    &kProfile_removeEmailTitle,
    &kProfile_removeEmailMessage,
    &kProfile_removePhoneTitle,
    &kProfile_removePhoneMessage,
    &kProfile_modifyLVEmailMessage,
    &kProfile_modifyTwilioPhoneMessage,
    &kProfile_replacePrimaryEmailConfirmTitle,
    &kProfile_replacePrimaryEmailConfirmBody,
    &kProfile_replacePrimaryPhoneConfirmTitle,
    &kProfile_replacePrimaryPhoneConfirmBody,
    &kProfile_replacePrimaryEmailSuccess,
    &kProfile_replacePrimaryPhoneSuccess,
    &kProfile_dialogOkay,
    &kProfile_secondaryEmail,
    &kProfile_secondaryPhoneNumber,
    &kProfile_title,
    &kProfile_typeInLocation,
    &kProfile_makePrimaryEmailMessage,
    &kProfile_makePrimaryPhoneMessage,
};

// The English text ends in "call support at " and takes the support number as it is at this read; a translation
// replaces the whole text.
QString withSupportPhone(const CatalogueEntry &entry)
{
    const QString text = Catalogue::lookup(entry);
    if (text != Catalogue::english(entry))
        return text;
    return text + supportPhone();
}

} // namespace

LOCALIZED_STRING_ENTRY(Profile::addAdditionalEmail, kProfile_addAdditionalEmail)
LOCALIZED_STRING_ENTRY(Profile::addAdditionalNumber, kProfile_addAdditionalNumber)
LOCALIZED_STRING_ENTRY(Profile::addContactInfo, kProfile_addContactInfo)
LOCALIZED_STRING_ENTRY(Profile::addEmailAddress, kProfile_addEmailAddress)
LOCALIZED_STRING_ENTRY(Profile::additionalContactInformation, kProfile_additionalContactInformation)
LOCALIZED_STRING_ENTRY(Profile::additionalEmailSaved, kProfile_additionalEmailSaved)
LOCALIZED_STRING_ENTRY(Profile::additionalEmailRemovedSuccess, kProfile_additionalEmailRemovedSuccess)
LOCALIZED_STRING_ENTRY(Profile::additionalContactInfoExplanation, kProfile_additionalContactInfoExplanation)
LOCALIZED_STRING_ENTRY(Profile::additionalNumberSaved, kProfile_additionalNumberSaved)
LOCALIZED_STRING_ENTRY(Profile::additionalNumberRemovedSuccess, kProfile_additionalNumberRemovedSuccess)
LOCALIZED_STRING_ENTRY(Profile::addPhoneNumber, kProfile_addPhoneNumber)
LOCALIZED_STRING_ENTRY(Profile::addPrimaryNumber, kProfile_addPrimaryNumber)
LOCALIZED_STRING_ENTRY(Profile::contactInfoDescription, kProfile_contactInfoDescription)
LOCALIZED_STRING_ENTRY(Profile::country, kProfile_country)
LOCALIZED_STRING_ENTRY(Profile::edit, kProfile_edit)
LOCALIZED_STRING_ENTRY(Profile::editPrimaryEmail, kProfile_editPrimaryEmail)
LOCALIZED_STRING_ENTRY(Profile::editPrimaryNumber, kProfile_editPrimaryNumber)
LOCALIZED_STRING_ENTRY(Profile::editAdditionalEmail, kProfile_editAdditionalEmail)
LOCALIZED_STRING_ENTRY(Profile::editAdditionalNumber, kProfile_editAdditionalNumber)
LOCALIZED_STRING_ENTRY(Profile::emailAddress, kProfile_emailAddress)
LOCALIZED_STRING_ENTRY(Profile::information, kProfile_information)
LOCALIZED_STRING_ENTRY(Profile::location, kProfile_location)
LOCALIZED_STRING_ENTRY(Profile::makePrimary, kProfile_makePrimary)
LOCALIZED_STRING_ENTRY(Profile::makePrimaryEmailTitle, kProfile_makePrimaryEmailTitle)
LOCALIZED_STRING_ENTRY(Profile::makePrimaryPhoneTitle, kProfile_makePrimaryPhoneTitle)
LOCALIZED_STRING_ENTRY(Profile::phoneNumber, kProfile_phoneNumber)
LOCALIZED_STRING_ENTRY(Profile::primaryContactInformation, kProfile_primaryContactInformation)
LOCALIZED_STRING_ENTRY(Profile::primaryContactInfoExplanation, kProfile_primaryContactInfoExplanation)
LOCALIZED_STRING_ENTRY(Profile::primaryEmailExplanation, kProfile_primaryEmailExplanation)
LOCALIZED_STRING_ENTRY(Profile::primaryEmailSaved, kProfile_primaryEmailSaved)
LOCALIZED_STRING_ENTRY(Profile::primaryPhoneExplanation, kProfile_primaryPhoneExplanation)
LOCALIZED_STRING_ENTRY(Profile::primaryNumberSaved, kProfile_primaryNumberSaved)
LOCALIZED_STRING_ENTRY(Profile::removeEmailTitle, kProfile_removeEmailTitle)
LOCALIZED_STRING_ENTRY(Profile::removeEmailMessage, kProfile_removeEmailMessage)
LOCALIZED_STRING_ENTRY(Profile::removePhoneTitle, kProfile_removePhoneTitle)
LOCALIZED_STRING_ENTRY(Profile::removePhoneMessage, kProfile_removePhoneMessage)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryEmailConfirmTitle, kProfile_replacePrimaryEmailConfirmTitle)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryEmailConfirmBody, kProfile_replacePrimaryEmailConfirmBody)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryPhoneConfirmTitle, kProfile_replacePrimaryPhoneConfirmTitle)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryPhoneConfirmBody, kProfile_replacePrimaryPhoneConfirmBody)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryEmailSuccess, kProfile_replacePrimaryEmailSuccess)
LOCALIZED_STRING_ENTRY(Profile::replacePrimaryPhoneSuccess, kProfile_replacePrimaryPhoneSuccess)
LOCALIZED_STRING_ENTRY(Profile::dialogOkay, kProfile_dialogOkay)
LOCALIZED_STRING_ENTRY(Profile::secondaryEmail, kProfile_secondaryEmail)
LOCALIZED_STRING_ENTRY(Profile::secondaryPhoneNumber, kProfile_secondaryPhoneNumber)
LOCALIZED_STRING_ENTRY(Profile::title, kProfile_title)
LOCALIZED_STRING_ENTRY(Profile::typeInLocation, kProfile_typeInLocation)

QString Profile::modifyLVEmailMessage()
{
    return withSupportPhone(kProfile_modifyLVEmailMessage);
}

QString Profile::modifyTwilioPhoneMessage()
{
    return withSupportPhone(kProfile_modifyTwilioPhoneMessage);
}

QString Profile::makePrimaryEmailMessage(const std::optional<QString> &email)
{
    return Catalogue::format(kProfile_makePrimaryEmailMessage, {email.value_or(QString())});
}

QString Profile::makePrimaryPhoneMessage(const std::optional<QString> &phoneNumber)
{
    return Catalogue::format(kProfile_makePrimaryPhoneMessage, {phoneNumber.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> profileEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
