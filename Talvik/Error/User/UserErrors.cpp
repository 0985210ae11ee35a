/*
 * Handles refusals of changes to a user's contacts, emails and phone numbers, and of the weather
 * requests for profiles and contacts. For the changes, bannerText() picks a text by comparing the
 * error with its type's named refusals, and handle() passes that text to the shared report(),
 * which shows it and logs the error. The weather errors show no banner; they are logged and then
 * go to their delegate.
 */
#include "Talvik/Error/User/UserErrors.h"

#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Module/Banner/Banner.h"

namespace {

namespace EmailError = LocalizedString::EditProfile::Email::Error;
namespace PhoneError = LocalizedString::EditProfile::Phone::Error;

// A template so that Log::error receives the concrete error type. The log line is written with or
// without a text, so a refusal that shows no banner still leaves a trace.
template <typename E>
void report(const std::optional<QString> &text, const E &error, const std::source_location &at)
{
    if (text)
        (new Banner(*text))->present(nullptr);
    Log::error(error, at);
}

} // namespace

std::optional<QString> UserContactRemoveError::bannerText() const
{
    if (*this == targetUserNotContactWithCurrentUser())
        return LocalizedString::Contact::Delete::Error::notContactWithTargetUser();
    if (*this == targetUserIsAdminOfCurrentUser())
        return LocalizedString::Contact::Delete::Error::admin();
    // An unnamed refusal has no text, so the contact stays in place without a banner and the log
    // alone tells why.
    return std::nullopt;
}

void UserContactRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// Always returns a text, although the type allows none: a refusal that matches neither named case
// gets the general save text.
std::optional<QString> UserEmailAddError::bannerText() const
{
    if (*this == invalidEmail())
        return EmailError::invalidEmail();
    if (*this == emailRegisteredToExistingAccount())
        return EmailError::emailAlreadyInUse();
    return EmailError::emailSave();
}

void UserEmailAddError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// Same choice as for adding an email, but compared with this type's own factories, so a new case
// has to be entered in both methods.
std::optional<QString> UserEmailUpdateError::bannerText() const
{
    if (*this == invalidEmail())
        return EmailError::invalidEmail();
    if (*this == emailRegisteredToExistingAccount())
        return EmailError::emailAlreadyInUse();
    return EmailError::emailSave();
}

void UserEmailUpdateError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// Tells an address that is not on the account from one that is already primary, since neither can
// be made primary; other refusals get the save text.
std::optional<QString> UserEmailPrimaryError::bannerText() const
{
    if (*this == emailNotRegisteredToAccount())
        return EmailError::emailNotRegisteredToAccount();
    if (*this == emailAlreadyPrimary())
        return EmailError::emailAlreadyPrimary();
    return EmailError::emailSave();
}

void UserEmailPrimaryError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserEmailRemoveError::bannerText() const
{
    if (*this == emailNotRegisteredToAccount())
        return EmailError::emailNotRegisteredToAccount();
    if (*this == emailIsPrimary())
        return EmailError::removePrimary();
    // Unlike adding or updating, removal has no general text, so an unnamed refusal is just
    // logged.
    return std::nullopt;
}

void UserEmailRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// The country code and the number are separate refusals with separate texts, so the person learns
// which part to correct. Anything unnamed falls to the general save text.
std::optional<QString> UserPhoneAddError::bannerText() const
{
    if (*this == invalidCountryCode())
        return PhoneError::invalidCountryCode();
    if (*this == invalidPhoneNumber())
        return PhoneError::invalidNumber();
    if (*this == phoneNumberAlreadyRegisteredToAccount())
        return PhoneError::numberAlreadyRegisteredToAccount();
    return PhoneError::phoneSave();
}

void UserPhoneAddError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// Follows the same order and texts as UserPhoneAddError; keep the two in step when a case is
// added.
std::optional<QString> UserPhoneUpdateError::bannerText() const
{
    if (*this == invalidCountryCode())
        return PhoneError::invalidCountryCode();
    if (*this == invalidPhoneNumber())
        return PhoneError::invalidNumber();
    if (*this == phoneNumberAlreadyRegisteredToAccount())
        return PhoneError::numberAlreadyRegisteredToAccount();
    return PhoneError::phoneSave();
}

void UserPhoneUpdateError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// The phone counterpart of UserEmailPrimaryError: two named refusals, then the general phone save
// text.
std::optional<QString> UserPhonePrimaryError::bannerText() const
{
    if (*this == numberNotRegisteredToAccount())
        return PhoneError::numberNotRegisteredToAccount();
    if (*this == numberAlreadyPrimary())
        return PhoneError::alreadyPrimary();
    return PhoneError::phoneSave();
}

void UserPhonePrimaryError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserPhoneRemoveError::bannerText() const
{
    if (*this == numberNotRegisteredToAccount())
        return PhoneError::numberNotRegisteredToAccount();
    // The primary number has its own text here because the refusal concerns its role, not whether
    // it belongs to the account.
    if (*this == numberIsPrimary())
        return PhoneError::removePrimary();
    return std::nullopt;
}

void UserPhoneRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

// The default reaction for a screen that does not override it. It calls the error without a
// delegate, so control does not return here.
void UserProfileWithWeatherErrorDelegate::handle(const UserProfileWithWeatherError &error)
{
    error.handle();
}

// Works like the profile delegate's default: the error handles itself without being given a
// delegate.
void UserContactsWithWeatherErrorDelegate::handle(const UserContactsWithWeatherError &error)
{
    error.handle();
}

void UserProfileWithWeatherError::handle(UserProfileWithWeatherErrorDelegate *delegate,
                                         const std::source_location &at) const
{
    Log::error(*this, at);
    // Without a delegate the log line above is the whole reaction.
    if (delegate)
        delegate->handle(*this);
}

// Logs before calling the delegate, so the refusal is recorded whatever the delegate then does.
void UserContactsWithWeatherError::handle(UserContactsWithWeatherErrorDelegate *delegate,
                                          const std::source_location &at) const
{
    Log::error(*this, at);
    if (delegate)
        delegate->handle(*this);
}
