#include "Core/Localization/Categories/Contact.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kContact_information{"Contact.information",
                                              "contact__contact_information",
                                              "Contact Information",
                                              "Title for contact information section of profile information",
                                              "",
                                              &Contact::information};
constexpr CatalogueEntry kContact_contacts{
    "Contact.contacts", "contact__contacts", "Contacts", "Bar button title for contacts", "", &Contact::contacts};
constexpr CatalogueEntry kContact_all{"Contact.all", "contact__all", "All Contacts", "Title for all contacts", "",
                                      &Contact::all};
constexpr CatalogueEntry kContact_starred{
    "Contact.starred", "contact__starred", "Starred", "Title for starred or priority contacts", "", &Contact::starred};
constexpr CatalogueEntry kContact_notContacts{
    "Contact.notContacts",
    "contact__not_contacts",
    "You are not contacts with this person",
    "Banner text when attempting to display user details for someone who is not on the current user's contacts list",
    "",
    &Contact::notContacts};
constexpr CatalogueEntry kContact_helpfulResources{
    "Contact.helpfulResources", "contact__helpful_resources", "Helpful Resources", "Helpful resources label", "",
    &Contact::helpfulResources};
constexpr CatalogueEntry kContact_Error_emailNotSetUp{"Contact.Error.emailNotSetUp",
                                                      "contact__error__email_not_set_up",
                                                      "Email not set up for this account.",
                                                      "Error trying to email contact when email is not set up",
                                                      "",
                                                      &Contact::Error::emailNotSetUp};
constexpr CatalogueEntry kContact_Error_noEmail{"Contact.Error.noEmail",
                                                "contact__error__no_email",
                                                "User does not have email address.",
                                                "Error trying to email contact with no email address",
                                                "",
                                                &Contact::Error::noEmail};
constexpr CatalogueEntry kContact_Error_noPhoneNumber{"Contact.Error.noPhoneNumber",
                                                      "contact__error__no_phone_number",
                                                      "User does not have phone number.",
                                                      "Error trying to call contact with no phone number",
                                                      "",
                                                      &Contact::Error::noPhoneNumber};
constexpr CatalogueEntry kContact_Error_smsNotSetUp{"Contact.Error.smsNotSetUp",
                                                    "contact__error__sms_not_set_up",
                                                    "You do not have SMS set up.",
                                                    "Error trying to text message contact when SMS is not set up",
                                                    "",
                                                    &Contact::Error::smsNotSetUp};
constexpr CatalogueEntry kContact_Error_noContact{
    "Contact.Error.noContact",
    "contact__error__no_contact",
    "An error occurred trying to view your contact. Please refresh your contact list and try again.",
    "Error message displayed to the user if they try to view a contacts info and the contact's info cannot be "
    "retrieved",
    "",
    &Contact::Error::noContact};
constexpr CatalogueEntry kContact_Error_newNotification{
    "Contact.Error.newNotification",
    "contact__error__new_notification",
    "An error occurred trying to view your contact. Please try again later.",
    "Error message displayed to user when unable to show contact from notification",
    "",
    &Contact::Error::newNotification};
constexpr CatalogueEntry kContact_Delete_title{
    "Contact.Delete.title", "contact__delete__title", "Are you sure?", "Title for deleting a contact", "",
    &Contact::Delete::title};
constexpr CatalogueEntry kContact_Delete_confirmation{
    "Contact.Delete.confirmation",
    "contact__delete__are_you_sure",
    "If you remove this contact, you will no longer be able to contact each other or see each other's posts.",
    "Confirmation to delete a contact",
    "",
    &Contact::Delete::confirmation};
constexpr CatalogueEntry kContact_Delete_options{"Contact.Delete.options",
                                                 "contact__contact_options",
                                                 "Contact Options",
                                                 "Title for Action sheet of contact options",
                                                 "",
                                                 &Contact::Delete::options};
constexpr CatalogueEntry kContact_Delete_remove{
    "Contact.Delete.remove", "contact__delete__remove", "Remove Contact", "Action for removing a contact", "",
    &Contact::Delete::remove};
constexpr CatalogueEntry kContact_Delete_Error_notContactWithTargetUser{
    "Contact.Delete.Error.notContactWithTargetUser",
    "contact__delete__error__not_contact_with_target_user",
    "No longer contacts with user. Please refresh page.",
    "Message displayed to user if they try to remove a user from their contact list that they are not contacts with",
    "",
    &Contact::Delete::Error::notContactWithTargetUser};
constexpr CatalogueEntry kContact_Delete_Error_admin{
    "Contact.Delete.Error.admin",
    "contact__delete__error__admin",
    "Cannot remove admin users",
    "Message displayed to user if they try to remove their admin from their contacts",
    "",
    &Contact::Delete::Error::admin};
constexpr CatalogueEntry kContact_localTime{
    "Contact.localTime", "contact__local_time", "%1$@ local time", "Shows the local time for a contact", "@", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kContact_information,
    &kContact_contacts,
    &kContact_all,
    &kContact_starred,
    &kContact_notContacts,
    &kContact_helpfulResources,
    &kContact_Error_emailNotSetUp,
    &kContact_Error_noEmail,
    &kContact_Error_noPhoneNumber,
    &kContact_Error_smsNotSetUp,
    &kContact_Error_noContact,
    &kContact_Error_newNotification,
    &kContact_Delete_title,
    &kContact_Delete_confirmation,
    &kContact_Delete_options,
    &kContact_Delete_remove,
    &kContact_Delete_Error_notContactWithTargetUser,
    &kContact_Delete_Error_admin,
    &kContact_localTime,
};

} // namespace

LOCALIZED_STRING_ENTRY(Contact::information, kContact_information)
LOCALIZED_STRING_ENTRY(Contact::contacts, kContact_contacts)
LOCALIZED_STRING_ENTRY(Contact::all, kContact_all)
LOCALIZED_STRING_ENTRY(Contact::starred, kContact_starred)
LOCALIZED_STRING_ENTRY(Contact::notContacts, kContact_notContacts)
LOCALIZED_STRING_ENTRY(Contact::helpfulResources, kContact_helpfulResources)
LOCALIZED_STRING_ENTRY(Contact::Error::emailNotSetUp, kContact_Error_emailNotSetUp)
LOCALIZED_STRING_ENTRY(Contact::Error::noEmail, kContact_Error_noEmail)
LOCALIZED_STRING_ENTRY(Contact::Error::noPhoneNumber, kContact_Error_noPhoneNumber)
LOCALIZED_STRING_ENTRY(Contact::Error::smsNotSetUp, kContact_Error_smsNotSetUp)
LOCALIZED_STRING_ENTRY(Contact::Error::noContact, kContact_Error_noContact)
LOCALIZED_STRING_ENTRY(Contact::Error::newNotification, kContact_Error_newNotification)
LOCALIZED_STRING_ENTRY(Contact::Delete::title, kContact_Delete_title)
LOCALIZED_STRING_ENTRY(Contact::Delete::confirmation, kContact_Delete_confirmation)
LOCALIZED_STRING_ENTRY(Contact::Delete::options, kContact_Delete_options)
LOCALIZED_STRING_ENTRY(Contact::Delete::remove, kContact_Delete_remove)
LOCALIZED_STRING_ENTRY(Contact::Delete::Error::notContactWithTargetUser, kContact_Delete_Error_notContactWithTargetUser)
LOCALIZED_STRING_ENTRY(Contact::Delete::Error::admin, kContact_Delete_Error_admin)

QString Contact::localTime(const QString &time)
{
    return Catalogue::format(kContact_localTime, {time});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> contactEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
