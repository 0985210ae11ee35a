/*
 * Declares the accessors of the profile editor's texts by hand, grouped by namespace, instead of
 * expanding them from the list. The definitions take each accessor's address, so a new TEXT line
 * in the list also needs a declaration here.
 */
#pragma once

#include <QString>

namespace LocalizedString::EditProfile {

QString title();
QString changePhoto();
QString takePhoto();
QString successfulSave();
QString photoSave();
QString photoSaving();
QString emailSave();
QString phoneSave();

} // namespace LocalizedString::EditProfile

namespace LocalizedString::EditProfile::Email::Error {

// The same function name also exists in EditProfile and EditProfile::Error; the namespace decides
// which text a call reads.
QString emailSave();
QString invalidEmail();
QString emailAlreadyInUse();
QString emailAlreadyPrimary();
QString emailNotRegisteredToAccount();
QString removePrimary();

} // namespace LocalizedString::EditProfile::Email::Error

namespace LocalizedString::EditProfile::Phone::Error {

QString phoneSave();
QString invalidCountryCode();
QString invalidNumber();
QString numberAlreadyRegisteredToAccount();
QString numberNotRegisteredToAccount();
QString alreadyPrimary();
QString removePrimary();

} // namespace LocalizedString::EditProfile::Phone::Error

namespace LocalizedString::EditProfile::Error {

// Inside EditProfile, a bare Error:: means this namespace and hides LocalizedString::Error.
QString savingInfo();
QString photoSave();
QString emailSave();
QString invalidLocation();
QString phoneSave();
QString mediaNotImage();
QString firstNameBlank();
QString lastNameBlank();
QString blankName();

} // namespace LocalizedString::EditProfile::Error
