#include "Core/Localization/Categories/Invite.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kInvite_title{"Invite.title", "invite__title", "Invite", "Invite contact title", "",
                                       &Invite::title};
constexpr CatalogueEntry kInvite_message{
    "Invite.message",
    "invite__message",
    "Sharing is more fun with the whole family. Tap Select Contact to get started.",
    "A message to ecourage the user to invite contacts to Lorvane",
    "",
    &Invite::message};
constexpr CatalogueEntry kInvite_inviteContact{
    "Invite.inviteContact", "invite__invite_contact", "Invite Contact", "Text for Invite Contact button", "",
    &Invite::inviteContact};
constexpr CatalogueEntry kInvite_firstName{
    "Invite.firstName", "invite__first_name", "First Name", "Label for user to enter first name", "",
    &Invite::firstName};
constexpr CatalogueEntry kInvite_lastName{
    "Invite.lastName", "invite__last_name", "Last Name", "Label for user to enter last name", "", &Invite::lastName};
constexpr CatalogueEntry kInvite_email{"Invite.email", "invite__email", "Email", "Label for user to enter email", "",
                                       &Invite::email};
constexpr CatalogueEntry kInvite_emailAddress{
    "Invite.emailAddress", "invite__email_address", "Email Address", "Label for user to enter email", "",
    &Invite::emailAddress};
constexpr CatalogueEntry kInvite_selectContact{
    "Invite.selectContact", "invite__select_contact", "Select Contact", "Button title for selecting a contact", "",
    &Invite::selectContact};
constexpr CatalogueEntry kInvite_typeInviteInfo{"Invite.typeInviteInfo",
                                                "invite__type_invite_info",
                                                "Or type in their info here:",
                                                "Text informing user they can manually type in contact information",
                                                "",
                                                &Invite::typeInviteInfo};
constexpr CatalogueEntry kInvite_selectDifferentContact{"Invite.selectDifferentContact",
                                                        "invite__select_different_contact",
                                                        "Select a Different Contact",
                                                        "Text for Select a Different Contact button",
                                                        "",
                                                        &Invite::selectDifferentContact};
constexpr CatalogueEntry kInvite_success{"Invite.success",
                                         "invite__success",
                                         "Invitation sent successfully.",
                                         "Message displayed when invite sent successfully",
                                         "",
                                         &Invite::success};
constexpr CatalogueEntry kInvite_sendInvite{
    "Invite.sendInvite", "invite__send_invite", "Send Invite", "Button title to send an invite", "",
    &Invite::sendInvite};
constexpr CatalogueEntry kInvite_loadingPosts{
    "Invite.loadingPosts",
    "invite__loading_posts",
    "We're still loading in posts from all of your contacts. This may take a moment",
    "Banner text to explain that posts are still loading for their new contact",
    "",
    &Invite::loadingPosts};
constexpr CatalogueEntry kInvite_verifyEmailTitle{
    "Invite.verifyEmailTitle", "invite__verify_email_title", "Verify Email", "Title for email verification dialog", "",
    &Invite::verifyEmailTitle};
constexpr CatalogueEntry kInvite_verifyEmailMsg{"Invite.verifyEmailMsg",
                                                "invite__use_login_link_msg",
                                                "For security purposes, please click on the link in your invite email. "
                                                "If you need further help, please call support.",
                                                "Message displayed to user who was invited to use the lorvane app. It "
                                                "is telling them to use the link sent in an email to login.",
                                                "",
                                                &Invite::verifyEmailMsg};
constexpr CatalogueEntry kInvite_SignUp_title{"Invite.SignUp.title",
                                              "invite__sign_up__title",
                                              "Sign Up",
                                              "Part of the title for the new account creation screen",
                                              "",
                                              &Invite::SignUp::title};
constexpr CatalogueEntry kInvite_SignUp_welcome{"Invite.SignUp.welcome",
                                                "invite__sign_up__welcome",
                                                "Welcome to Lorvane",
                                                "Another part of the title for the account creation screen",
                                                "",
                                                &Invite::SignUp::welcome};
constexpr CatalogueEntry kInvite_SignUp_requiredInfo{
    "Invite.SignUp.requiredInfo",
    "invite__sign_up__required_info",
    "Required Information",
    "Text informing user that the text fields in the sign up flow are required to be filled out",
    "",
    &Invite::SignUp::requiredInfo};
constexpr CatalogueEntry kInvite_SignUp_optionalInfo{
    "Invite.SignUp.optionalInfo",
    "invite__sign_up__optional_info",
    "Optional Information",
    "Text informing user that the text fields in the sign up flow optional",
    "",
    &Invite::SignUp::optionalInfo};
constexpr CatalogueEntry kInvite_SignUp_choosePhoto{"Invite.SignUp.choosePhoto",
                                                    "invite__sign_up__choose_photo",
                                                    "Choose a Photo",
                                                    "Text for Choose a Photo button",
                                                    "",
                                                    &Invite::SignUp::choosePhoto};
constexpr CatalogueEntry kInvite_SignUp_chooseDifferentPhoto{"Invite.SignUp.chooseDifferentPhoto",
                                                             "invite__sign_up__choose_different_photo",
                                                             "Choose a Different Photo",
                                                             "Text for Choose a Different Photo button",
                                                             "",
                                                             &Invite::SignUp::chooseDifferentPhoto};
constexpr CatalogueEntry kInvite_SignUp_createYourAccount{"Invite.SignUp.createYourAccount",
                                                          "invite__sign_up__create_your_account",
                                                          "Create Your Account",
                                                          "Create Your Account section header",
                                                          "",
                                                          &Invite::SignUp::createYourAccount};
constexpr CatalogueEntry kInvite_SignUp_finishSetUp{"Invite.SignUp.finishSetUp",
                                                    "invite__sign_up__finish_set_up",
                                                    "Finish Profile Setup",
                                                    "Text for Finish Profile Setup button",
                                                    "",
                                                    &Invite::SignUp::finishSetUp};
constexpr CatalogueEntry kInvite_SignUp_skip{
    "Invite.SignUp.skip", "invite__sign_up__skip", "Skip", "Text for Skip button", "", &Invite::SignUp::skip};
constexpr CatalogueEntry kInvite_SignUp_haveQuestions{"Invite.SignUp.haveQuestions",
                                                      "invite__sign_up__have_questions",
                                                      "Need Help?",
                                                      "Text for label asking user if the have questions",
                                                      "",
                                                      &Invite::SignUp::haveQuestions};
constexpr CatalogueEntry kInvite_SignUp_gender{
    "Invite.SignUp.gender", "invite__sign_up__gender", "Gender", "Label text for Gender", "", &Invite::SignUp::gender};
constexpr CatalogueEntry kInvite_SignUp_birthday{
    "Invite.SignUp.birthday", "invite__sign_up__birthday", "Birthday", "Label text for Birthday", "",
    &Invite::SignUp::birthday};
constexpr CatalogueEntry kInvite_SignUp_phoneNumber{
    "Invite.SignUp.phoneNumber", "invite__sign_up__phone_number", "Phone Number", "Label text for Phone Number", "",
    &Invite::SignUp::phoneNumber};
constexpr CatalogueEntry kInvite_SignUp_profilePhoto{
    "Invite.SignUp.profilePhoto", "invite__sign_up__profile_photo", "Profile Photo", "Text for Profile Photo label", "",
    &Invite::SignUp::profilePhoto};
constexpr CatalogueEntry kInvite_SignUp_pleaseWait{"Invite.SignUp.pleaseWait",
                                                   "invite__sign_up__please_wait",
                                                   "Please Wait",
                                                   "Button text that notifies the user to wait",
                                                   "",
                                                   &Invite::SignUp::pleaseWait};
constexpr CatalogueEntry kInvite_SignUp_takeDifferentPhoto{
    "Invite.SignUp.takeDifferentPhoto",
    "invite__sign_up__take_different_photo",
    "Take Different Photo",
    "Button text. Tapping this button will take the user to their camera to take a photo",
    "",
    &Invite::SignUp::takeDifferentPhoto};
constexpr CatalogueEntry kInvite_SignUp_Error_inviteRegister{
    "Invite.SignUp.Error.inviteRegister",
    "invite__error__invite_register",
    "Account creation failed. Please contact support for assistance.",
    "Error message when creating an account during the sign up flow fails",
    "",
    &Invite::SignUp::Error::inviteRegister};
constexpr CatalogueEntry kInvite_Error_missingField{
    "Invite.Error.missingField",
    "invite__error__missing_field",
    "Make sure to fill out all fields.",
    "Error message informing the user that they need to fill out all the text field on the screen",
    "",
    &Invite::Error::missingField};
constexpr CatalogueEntry kInvite_Error_sending{"Invite.Error.sending",
                                               "invite__error__sending",
                                               "Invite failed to send. Please try again.",
                                               "Error sending an invite to a user",
                                               "",
                                               &Invite::Error::sending};
constexpr CatalogueEntry kInvite_Error_invalidInviteKey{
    "Invite.Error.invalidInviteKey",
    "invite__error__invalid_key",
    "Invite key no longer valid",
    "Error when a user tries to accept an invite with an invalid invite key",
    "",
    &Invite::Error::invalidInviteKey};
constexpr CatalogueEntry kInvite_Error_mismatchedInviteKey{
    "Invite.Error.mismatchedInviteKey",
    "invite__error__mismatched_key",
    "Invite key belongs to a different user account",
    "Error when trying to use an invite key that is for a different user",
    "",
    &Invite::Error::mismatchedInviteKey};
constexpr CatalogueEntry kInvite_Error_accountAlreadyExists{
    "Invite.Error.accountAlreadyExists",
    "invite__error__account_already_exists",
    "An account with the email address provided already exists",
    "Error when fetching an invite with an email that already belongs to an account",
    "",
    &Invite::Error::accountAlreadyExists};
constexpr CatalogueEntry kInvite_Error_invalidEmail{"Invite.Error.invalidEmail",
                                                    "invite__error__invalid_email",
                                                    "Invalid email address",
                                                    "Error when an invalid email address is entered",
                                                    "",
                                                    &Invite::Error::invalidEmail};
constexpr CatalogueEntry kInvite_Error_invalidPhone{"Invite.Error.invalidPhone",
                                                    "invite__error__invalid_phone",
                                                    "Invalid phone number",
                                                    "Error when an invalid phone number is entered",
                                                    "",
                                                    &Invite::Error::invalidPhone};
constexpr CatalogueEntry kInvite_Error_invalidBirthday{"Invite.Error.invalidBirthday",
                                                       "invite__error__invalid_birthday",
                                                       "Invalid date of birth",
                                                       "Error when an invalid birthday is entered",
                                                       "",
                                                       &Invite::Error::invalidBirthday};
constexpr CatalogueEntry kInvite_Error_emailRegisteredToContact{
    "Invite.Error.emailRegisteredToContact",
    "invite__error__email_registered_to_contact",
    "The email address provided is already registered to one of your contacts",
    "Error when attempting to send an invite to an email that is already a contact",
    "",
    &Invite::Error::emailRegisteredToContact};
constexpr CatalogueEntry kInvite_Error_emailRegisteredToSelf{
    "Invite.Error.emailRegisteredToSelf",
    "invite__error__email_registered_to_self",
    "The email address provided is already registered to your account",
    "Error when attempting to send an invite to an email that is registered to the user",
    "",
    &Invite::Error::emailRegisteredToSelf};
constexpr CatalogueEntry kInvite_Error_emailAlreadyInvited{
    "Invite.Error.emailAlreadyInvited",
    "invite__error__email_already_invited",
    "The email address provided has already been invited to your family",
    "Error when attempting to send an invite to the same email more than once",
    "",
    &Invite::Error::emailAlreadyInvited};
constexpr CatalogueEntry kInvite_Error_invalidFirstname{"Invite.Error.invalidFirstname",
                                                        "invite__sign_up__first_name",
                                                        "Please enter your first name",
                                                        "Asking user to enter first name",
                                                        "",
                                                        &Invite::Error::invalidFirstname};
constexpr CatalogueEntry kInvite_Error_invalidLastname{"Invite.Error.invalidLastname",
                                                       "invite__sign_up__last_name",
                                                       "Please enter your last name",
                                                       "Asking user to enter last name",
                                                       "",
                                                       &Invite::Error::invalidLastname};
constexpr CatalogueEntry kInvite_Error_emptyEmail{
    "Invite.Error.emptyEmail", "invite__sign_up__email", "Please enter your email", "Asking user to enter email", "",
    &Invite::Error::emptyEmail};
constexpr CatalogueEntry kInvite_inviteDialog{"Invite.inviteDialog",
                                              "invite__invite_dialog",
                                              "%1$@ has invited you to join the family circle. Would you like to join?",
                                              "Description text for when you are invited by someone",
                                              "@",
                                              nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kInvite_title,
    &kInvite_message,
    &kInvite_inviteContact,
    &kInvite_firstName,
    &kInvite_lastName,
    &kInvite_email,
    &kInvite_emailAddress,
    &kInvite_selectContact,
    &kInvite_typeInviteInfo,
    &kInvite_selectDifferentContact,
    &kInvite_success,
    &kInvite_sendInvite,
    &kInvite_loadingPosts,
    &kInvite_verifyEmailTitle,
    &kInvite_verifyEmailMsg,
    &kInvite_SignUp_title,
    &kInvite_SignUp_welcome,
    &kInvite_SignUp_requiredInfo,
    &kInvite_SignUp_optionalInfo,
    &kInvite_SignUp_choosePhoto,
    &kInvite_SignUp_chooseDifferentPhoto,
    &kInvite_SignUp_createYourAccount,
    &kInvite_SignUp_finishSetUp,
    &kInvite_SignUp_skip,
    &kInvite_SignUp_haveQuestions,
    &kInvite_SignUp_gender,
    &kInvite_SignUp_birthday,
    &kInvite_SignUp_phoneNumber,
    &kInvite_SignUp_profilePhoto,
    &kInvite_SignUp_pleaseWait,
    &kInvite_SignUp_takeDifferentPhoto,
    &kInvite_SignUp_Error_inviteRegister,
    &kInvite_Error_missingField,
    &kInvite_Error_sending,
    &kInvite_Error_invalidInviteKey,
    &kInvite_Error_mismatchedInviteKey,
    &kInvite_Error_accountAlreadyExists,
    &kInvite_Error_invalidEmail,
    &kInvite_Error_invalidPhone,
    &kInvite_Error_invalidBirthday,
    &kInvite_Error_emailRegisteredToContact,
    &kInvite_Error_emailRegisteredToSelf,
    &kInvite_Error_emailAlreadyInvited,
    &kInvite_Error_invalidFirstname,
    &kInvite_Error_invalidLastname,
    &kInvite_Error_emptyEmail,
    &kInvite_inviteDialog,
};

} // namespace

LOCALIZED_STRING_ENTRY(Invite::title, kInvite_title)
LOCALIZED_STRING_ENTRY(Invite::message, kInvite_message)
LOCALIZED_STRING_ENTRY(Invite::inviteContact, kInvite_inviteContact)
LOCALIZED_STRING_ENTRY(Invite::firstName, kInvite_firstName)
LOCALIZED_STRING_ENTRY(Invite::lastName, kInvite_lastName)
LOCALIZED_STRING_ENTRY(Invite::email, kInvite_email)
LOCALIZED_STRING_ENTRY(Invite::emailAddress, kInvite_emailAddress)
LOCALIZED_STRING_ENTRY(Invite::selectContact, kInvite_selectContact)
LOCALIZED_STRING_ENTRY(Invite::typeInviteInfo, kInvite_typeInviteInfo)
LOCALIZED_STRING_ENTRY(Invite::selectDifferentContact, kInvite_selectDifferentContact)
LOCALIZED_STRING_ENTRY(Invite::success, kInvite_success)
LOCALIZED_STRING_ENTRY(Invite::sendInvite, kInvite_sendInvite)
LOCALIZED_STRING_ENTRY(Invite::loadingPosts, kInvite_loadingPosts)
LOCALIZED_STRING_ENTRY(Invite::verifyEmailTitle, kInvite_verifyEmailTitle)
LOCALIZED_STRING_ENTRY(Invite::verifyEmailMsg, kInvite_verifyEmailMsg)
LOCALIZED_STRING_ENTRY(Invite::SignUp::title, kInvite_SignUp_title)
LOCALIZED_STRING_ENTRY(Invite::SignUp::welcome, kInvite_SignUp_welcome)
LOCALIZED_STRING_ENTRY(Invite::SignUp::requiredInfo, kInvite_SignUp_requiredInfo)
LOCALIZED_STRING_ENTRY(Invite::SignUp::optionalInfo, kInvite_SignUp_optionalInfo)
LOCALIZED_STRING_ENTRY(Invite::SignUp::choosePhoto, kInvite_SignUp_choosePhoto)
LOCALIZED_STRING_ENTRY(Invite::SignUp::chooseDifferentPhoto, kInvite_SignUp_chooseDifferentPhoto)
LOCALIZED_STRING_ENTRY(Invite::SignUp::createYourAccount, kInvite_SignUp_createYourAccount)
LOCALIZED_STRING_ENTRY(Invite::SignUp::finishSetUp, kInvite_SignUp_finishSetUp)
LOCALIZED_STRING_ENTRY(Invite::SignUp::skip, kInvite_SignUp_skip)
LOCALIZED_STRING_ENTRY(Invite::SignUp::haveQuestions, kInvite_SignUp_haveQuestions)
LOCALIZED_STRING_ENTRY(Invite::SignUp::gender, kInvite_SignUp_gender)
LOCALIZED_STRING_ENTRY(Invite::SignUp::birthday, kInvite_SignUp_birthday)
LOCALIZED_STRING_ENTRY(Invite::SignUp::phoneNumber, kInvite_SignUp_phoneNumber)
LOCALIZED_STRING_ENTRY(Invite::SignUp::profilePhoto, kInvite_SignUp_profilePhoto)
LOCALIZED_STRING_ENTRY(Invite::SignUp::pleaseWait, kInvite_SignUp_pleaseWait)
LOCALIZED_STRING_ENTRY(Invite::SignUp::takeDifferentPhoto, kInvite_SignUp_takeDifferentPhoto)
LOCALIZED_STRING_ENTRY(Invite::SignUp::Error::inviteRegister, kInvite_SignUp_Error_inviteRegister)
LOCALIZED_STRING_ENTRY(Invite::Error::missingField, kInvite_Error_missingField)
LOCALIZED_STRING_ENTRY(Invite::Error::sending, kInvite_Error_sending)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidInviteKey, kInvite_Error_invalidInviteKey)
LOCALIZED_STRING_ENTRY(Invite::Error::mismatchedInviteKey, kInvite_Error_mismatchedInviteKey)
LOCALIZED_STRING_ENTRY(Invite::Error::accountAlreadyExists, kInvite_Error_accountAlreadyExists)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidEmail, kInvite_Error_invalidEmail)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidPhone, kInvite_Error_invalidPhone)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidBirthday, kInvite_Error_invalidBirthday)
LOCALIZED_STRING_ENTRY(Invite::Error::emailRegisteredToContact, kInvite_Error_emailRegisteredToContact)
LOCALIZED_STRING_ENTRY(Invite::Error::emailRegisteredToSelf, kInvite_Error_emailRegisteredToSelf)
LOCALIZED_STRING_ENTRY(Invite::Error::emailAlreadyInvited, kInvite_Error_emailAlreadyInvited)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidFirstname, kInvite_Error_invalidFirstname)
LOCALIZED_STRING_ENTRY(Invite::Error::invalidLastname, kInvite_Error_invalidLastname)
LOCALIZED_STRING_ENTRY(Invite::Error::emptyEmail, kInvite_Error_emptyEmail)

QString Invite::inviteDialog(const std::optional<QString> &name)
{
    return Catalogue::format(kInvite_inviteDialog, {name.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> inviteEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
