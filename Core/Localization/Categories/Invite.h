#pragma once

#include <QString>
#include <optional>

namespace LocalizedString::Invite {

QString title();
QString message();
QString inviteContact();
QString firstName();
QString lastName();
QString email();
QString emailAddress();
QString selectContact();
QString typeInviteInfo();
QString selectDifferentContact();
QString success();
QString sendInvite();
QString loadingPosts();
QString verifyEmailTitle();
QString verifyEmailMsg();
QString inviteDialog(const std::optional<QString> &name);

} // namespace LocalizedString::Invite

namespace LocalizedString::Invite::SignUp {

QString title();
QString welcome();
QString requiredInfo();
QString optionalInfo();
QString choosePhoto();
QString chooseDifferentPhoto();
QString createYourAccount();
QString finishSetUp();
QString skip();
QString haveQuestions();
QString gender();
QString birthday();
QString phoneNumber();
QString profilePhoto();
QString pleaseWait();
QString takeDifferentPhoto();

} // namespace LocalizedString::Invite::SignUp

namespace LocalizedString::Invite::SignUp::Error {

QString inviteRegister();

} // namespace LocalizedString::Invite::SignUp::Error

namespace LocalizedString::Invite::Error {

QString missingField();
QString sending();
QString invalidInviteKey();
QString mismatchedInviteKey();
QString accountAlreadyExists();
QString invalidEmail();
QString invalidPhone();
QString invalidBirthday();
QString emailRegisteredToContact();
QString emailRegisteredToSelf();
QString emailAlreadyInvited();
QString invalidFirstname();
QString invalidLastname();
QString emptyEmail();

} // namespace LocalizedString::Invite::Error
