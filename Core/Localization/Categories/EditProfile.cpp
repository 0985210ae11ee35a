#include "Core/Localization/Categories/EditProfile.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kEditProfile_title{
    "EditProfile.title", "edit_profile__title", "Edit Profile", "The title for the edit profile scren", "",
    &EditProfile::title};
constexpr CatalogueEntry kEditProfile_changePhoto{"EditProfile.changePhoto",
                                                  "edit_profile__change_photo",
                                                  "Change Photo",
                                                  "Text for changing profile photo label",
                                                  "",
                                                  &EditProfile::changePhoto};
constexpr CatalogueEntry kEditProfile_takePhoto{
    "EditProfile.takePhoto", "edit_profile__take_photo", "Take a Photo", "Text for taking photo with camera", "",
    &EditProfile::takePhoto};
constexpr CatalogueEntry kEditProfile_successfulSave{
    "EditProfile.successfulSave",
    "edit_profile__successful_save",
    "Successfully saved information.",
    "Message when changed made to user's profile are successfully saved",
    "",
    &EditProfile::successfulSave};
constexpr CatalogueEntry kEditProfile_photoSave{"EditProfile.photoSave",
                                                "edit_profile__photo_save",
                                                "Photo successfully saved.",
                                                "Message when saving a profile photo succeeds",
                                                "",
                                                &EditProfile::photoSave};
constexpr CatalogueEntry kEditProfile_photoSaving{"EditProfile.photoSaving",
                                                  "edit_profile__photo_saving",
                                                  "Saving profile photo",
                                                  "Message when saving a profile photo",
                                                  "",
                                                  &EditProfile::photoSaving};
constexpr CatalogueEntry kEditProfile_emailSave{"EditProfile.emailSave",
                                                "edit_profile__email_save",
                                                "Email successfully saved.",
                                                "Message when saving email succeeds",
                                                "",
                                                &EditProfile::emailSave};
constexpr CatalogueEntry kEditProfile_phoneSave{"EditProfile.phoneSave",
                                                "edit_profile__phone_save",
                                                "Phone number successfully saved.",
                                                "Message when saving phone number succeeds",
                                                "",
                                                &EditProfile::phoneSave};
constexpr CatalogueEntry kEditProfile_Email_Error_emailSave{"EditProfile.Email.Error.emailSave",
                                                            "edit_profile__email__error__email_save",
                                                            "There was an error saving your email.",
                                                            "Error message when saving email fails",
                                                            "",
                                                            &EditProfile::Email::Error::emailSave};
constexpr CatalogueEntry kEditProfile_Email_Error_invalidEmail{
    "EditProfile.Email.Error.invalidEmail",
    "edit_profile__email__error__invalid_email",
    "Invalid email.",
    "Message displayed to the user to let them know that they have entered an invalid email address",
    "",
    &EditProfile::Email::Error::invalidEmail};
constexpr CatalogueEntry kEditProfile_Email_Error_emailAlreadyInUse{
    "EditProfile.Email.Error.emailAlreadyInUse",
    "edit_profile__email__error__email_already_in_use",
    "This email is already attached to an account. Please enter a different email address.",
    "Message displayed to the user when they enter an email address that is in use by another account",
    "",
    &EditProfile::Email::Error::emailAlreadyInUse};
constexpr CatalogueEntry kEditProfile_Email_Error_emailAlreadyPrimary{
    "EditProfile.Email.Error.emailAlreadyPrimary",
    "edit_profile__email__error__email_already_primary",
    "Email already set to primary.",
    "Message displayed to user when they are trying to set an email to primary that is already primary",
    "",
    &EditProfile::Email::Error::emailAlreadyPrimary};
constexpr CatalogueEntry kEditProfile_Email_Error_emailNotRegisteredToAccount{
    "EditProfile.Email.Error.emailNotRegisteredToAccount",
    "edit_profile__email__error__email_not_registered_to_accounr",
    "Email not registered to your account.",
    "Message displayed to the user when they are trying to set an email to primary that is not registered to their "
    "account",
    "",
    &EditProfile::Email::Error::emailNotRegisteredToAccount};
constexpr CatalogueEntry kEditProfile_Email_Error_removePrimary{
    "EditProfile.Email.Error.removePrimary",
    "edit_profile__email__error__remove_primary",
    "Cannot remove primary email.",
    "Message displayed to the user if they attempt to remove their primary email",
    "",
    &EditProfile::Email::Error::removePrimary};
constexpr CatalogueEntry kEditProfile_Phone_Error_phoneSave{"EditProfile.Phone.Error.phoneSave",
                                                            "edit_profile__phone__error__phone_save",
                                                            "There was an error saving your phone number.",
                                                            "Error message when saving phone number fails",
                                                            "",
                                                            &EditProfile::Phone::Error::phoneSave};
constexpr CatalogueEntry kEditProfile_Phone_Error_invalidCountryCode{
    "EditProfile.Phone.Error.invalidCountryCode",
    "edit_profile__phone__error__invalid_country_code",
    "Invalid country code.",
    "Error message telling user they selected an invalid country code",
    "",
    &EditProfile::Phone::Error::invalidCountryCode};
constexpr CatalogueEntry kEditProfile_Phone_Error_invalidNumber{
    "EditProfile.Phone.Error.invalidNumber",
    "edit_profile__phone__error__invalid_number",
    "Invalid phone number.",
    "Error message telling user the number they entered is an invalid phone number",
    "",
    &EditProfile::Phone::Error::invalidNumber};
constexpr CatalogueEntry kEditProfile_Phone_Error_numberAlreadyRegisteredToAccount{
    "EditProfile.Phone.Error.numberAlreadyRegisteredToAccount",
    "edit_profile__phone__error__number_already_registered_to_account",
    "This number is already attached to your account. Please enter a different phone number.",
    "Error message telling user that the phone number they are trying to add is already part of their account",
    "",
    &EditProfile::Phone::Error::numberAlreadyRegisteredToAccount};
constexpr CatalogueEntry kEditProfile_Phone_Error_numberNotRegisteredToAccount{
    "EditProfile.Phone.Error.numberNotRegisteredToAccount",
    "edit_profile__phone__error__umber_not_registered_to_account",
    "Phone number not registered to your account.",
    "Error message telling user the phone number they are trying to make primary is not registered to their account",
    "",
    &EditProfile::Phone::Error::numberNotRegisteredToAccount};
constexpr CatalogueEntry kEditProfile_Phone_Error_alreadyPrimary{
    "EditProfile.Phone.Error.alreadyPrimary",
    "edit_profile__phone__error__already_primary",
    "Phone number already set to primary.",
    "Error message telling the user the number they are trying to make primary is already set as primary",
    "",
    &EditProfile::Phone::Error::alreadyPrimary};
constexpr CatalogueEntry kEditProfile_Phone_Error_removePrimary{
    "EditProfile.Phone.Error.removePrimary",
    "edit_profile__phone__error__remove_primary",
    "Cannot remove primary phone number.",
    "Error message when user tries to remove a primary phone number",
    "",
    &EditProfile::Phone::Error::removePrimary};
constexpr CatalogueEntry kEditProfile_Error_savingInfo{
    "EditProfile.Error.savingInfo",
    "edit_profile__error__saving_info",
    "Unable to save changes.",
    "Error message when saving changes made to a user's profile fail",
    "",
    &EditProfile::Error::savingInfo};
constexpr CatalogueEntry kEditProfile_Error_photoSave{"EditProfile.Error.photoSave",
                                                      "edit_profile__error__photo_save",
                                                      "Unable to save profile photo.",
                                                      "Error message when saving profile photo fails",
                                                      "",
                                                      &EditProfile::Error::photoSave};
constexpr CatalogueEntry kEditProfile_Error_emailSave{"EditProfile.Error.emailSave",
                                                      "edit_profile__error__email_save",
                                                      "Unable to save email.",
                                                      "Error message when saving email fails",
                                                      "",
                                                      &EditProfile::Error::emailSave};
constexpr CatalogueEntry kEditProfile_Error_invalidLocation{"EditProfile.Error.invalidLocation",
                                                            "edit_profile__error__invalid_location",
                                                            "Unable to save location.",
                                                            "Error message when saving location fails",
                                                            "",
                                                            &EditProfile::Error::invalidLocation};
constexpr CatalogueEntry kEditProfile_Error_phoneSave{"EditProfile.Error.phoneSave",
                                                      "edit_profile__error__phone_save",
                                                      "Unable to save phone number.",
                                                      "Error message when saving phone number fails",
                                                      "",
                                                      &EditProfile::Error::phoneSave};
constexpr CatalogueEntry kEditProfile_Error_mediaNotImage{
    "EditProfile.Error.mediaNotImage",
    "edit_profile__error__media_not_image",
    "The selected media is not an image.",
    "Error message when the user tries to use a file for their profile photo that is not a image type file",
    "",
    &EditProfile::Error::mediaNotImage};
constexpr CatalogueEntry kEditProfile_Error_firstNameBlank{"EditProfile.Error.firstNameBlank",
                                                           "edit_profile__error__first_name_blank",
                                                           "First name cannot be blank.",
                                                           "Error when trying to save blank first name",
                                                           "",
                                                           &EditProfile::Error::firstNameBlank};
constexpr CatalogueEntry kEditProfile_Error_lastNameBlank{"EditProfile.Error.lastNameBlank",
                                                          "edit_profile__error__last_name_blank",
                                                          "Last name cannot be blank.",
                                                          "Error when trying to save blank last name",
                                                          "",
                                                          &EditProfile::Error::lastNameBlank};
constexpr CatalogueEntry kEditProfile_Error_blankName{"EditProfile.Error.blankName",
                                                      "edit_profile__error__blank_name",
                                                      "Name cannot be blank",
                                                      "Error when trying to save blank name",
                                                      "",
                                                      &EditProfile::Error::blankName};

constexpr const CatalogueEntry *entries[] = {
    &kEditProfile_title,
    &kEditProfile_changePhoto,
    &kEditProfile_takePhoto,
    &kEditProfile_successfulSave,
    &kEditProfile_photoSave,
    &kEditProfile_photoSaving,
    &kEditProfile_emailSave,
    &kEditProfile_phoneSave,
    &kEditProfile_Email_Error_emailSave,
    &kEditProfile_Email_Error_invalidEmail,
    &kEditProfile_Email_Error_emailAlreadyInUse,
    &kEditProfile_Email_Error_emailAlreadyPrimary,
    &kEditProfile_Email_Error_emailNotRegisteredToAccount,
    &kEditProfile_Email_Error_removePrimary,
    &kEditProfile_Phone_Error_phoneSave,
    &kEditProfile_Phone_Error_invalidCountryCode,
    &kEditProfile_Phone_Error_invalidNumber,
    &kEditProfile_Phone_Error_numberAlreadyRegisteredToAccount,
    &kEditProfile_Phone_Error_numberNotRegisteredToAccount,
    &kEditProfile_Phone_Error_alreadyPrimary,
    &kEditProfile_Phone_Error_removePrimary,
    &kEditProfile_Error_savingInfo,
    &kEditProfile_Error_photoSave,
    &kEditProfile_Error_emailSave,
    &kEditProfile_Error_invalidLocation,
    &kEditProfile_Error_phoneSave,
    &kEditProfile_Error_mediaNotImage,
    &kEditProfile_Error_firstNameBlank,
    &kEditProfile_Error_lastNameBlank,
    &kEditProfile_Error_blankName,
};

} // namespace

LOCALIZED_STRING_ENTRY(EditProfile::title, kEditProfile_title)
LOCALIZED_STRING_ENTRY(EditProfile::changePhoto, kEditProfile_changePhoto)
LOCALIZED_STRING_ENTRY(EditProfile::takePhoto, kEditProfile_takePhoto)
LOCALIZED_STRING_ENTRY(EditProfile::successfulSave, kEditProfile_successfulSave)
LOCALIZED_STRING_ENTRY(EditProfile::photoSave, kEditProfile_photoSave)
LOCALIZED_STRING_ENTRY(EditProfile::photoSaving, kEditProfile_photoSaving)
LOCALIZED_STRING_ENTRY(EditProfile::emailSave, kEditProfile_emailSave)
LOCALIZED_STRING_ENTRY(EditProfile::phoneSave, kEditProfile_phoneSave)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::emailSave, kEditProfile_Email_Error_emailSave)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::invalidEmail, kEditProfile_Email_Error_invalidEmail)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::emailAlreadyInUse, kEditProfile_Email_Error_emailAlreadyInUse)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::emailAlreadyPrimary, kEditProfile_Email_Error_emailAlreadyPrimary)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::emailNotRegisteredToAccount,
                       kEditProfile_Email_Error_emailNotRegisteredToAccount)
LOCALIZED_STRING_ENTRY(EditProfile::Email::Error::removePrimary, kEditProfile_Email_Error_removePrimary)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::phoneSave, kEditProfile_Phone_Error_phoneSave)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::invalidCountryCode, kEditProfile_Phone_Error_invalidCountryCode)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::invalidNumber, kEditProfile_Phone_Error_invalidNumber)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::numberAlreadyRegisteredToAccount,
                       kEditProfile_Phone_Error_numberAlreadyRegisteredToAccount)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::numberNotRegisteredToAccount,
                       kEditProfile_Phone_Error_numberNotRegisteredToAccount)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::alreadyPrimary, kEditProfile_Phone_Error_alreadyPrimary)
LOCALIZED_STRING_ENTRY(EditProfile::Phone::Error::removePrimary, kEditProfile_Phone_Error_removePrimary)
LOCALIZED_STRING_ENTRY(EditProfile::Error::savingInfo, kEditProfile_Error_savingInfo)
LOCALIZED_STRING_ENTRY(EditProfile::Error::photoSave, kEditProfile_Error_photoSave)
LOCALIZED_STRING_ENTRY(EditProfile::Error::emailSave, kEditProfile_Error_emailSave)
LOCALIZED_STRING_ENTRY(EditProfile::Error::invalidLocation, kEditProfile_Error_invalidLocation)
LOCALIZED_STRING_ENTRY(EditProfile::Error::phoneSave, kEditProfile_Error_phoneSave)
LOCALIZED_STRING_ENTRY(EditProfile::Error::mediaNotImage, kEditProfile_Error_mediaNotImage)
LOCALIZED_STRING_ENTRY(EditProfile::Error::firstNameBlank, kEditProfile_Error_firstNameBlank)
LOCALIZED_STRING_ENTRY(EditProfile::Error::lastNameBlank, kEditProfile_Error_lastNameBlank)
LOCALIZED_STRING_ENTRY(EditProfile::Error::blankName, kEditProfile_Error_blankName)

namespace Catalogue {

std::span<const CatalogueEntry *const> editProfileEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
