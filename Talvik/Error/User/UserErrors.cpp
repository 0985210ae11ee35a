#include "Talvik/Error/User/UserErrors.h"

#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Module/Banner/Banner.h"

namespace {

namespace Email = LocalizedString::EditProfile::Email::Error;
namespace Phone = LocalizedString::EditProfile::Phone::Error;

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
    return std::nullopt;
}

void UserContactRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserEmailAddError::bannerText() const
{
    if (*this == invalidEmail())
        return Email::invalidEmail();
    if (*this == emailRegisteredToExistingAccount())
        return Email::emailAlreadyInUse();
    return Email::emailSave();
}

void UserEmailAddError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserEmailUpdateError::bannerText() const
{
    if (*this == invalidEmail())
        return Email::invalidEmail();
    if (*this == emailRegisteredToExistingAccount())
        return Email::emailAlreadyInUse();
    return Email::emailSave();
}

void UserEmailUpdateError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserEmailPrimaryError::bannerText() const
{
    if (*this == emailNotRegisteredToAccount())
        return Email::emailNotRegisteredToAccount();
    if (*this == emailAlreadyPrimary())
        return Email::emailAlreadyPrimary();
    return Email::emailSave();
}

void UserEmailPrimaryError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserEmailRemoveError::bannerText() const
{
    if (*this == emailNotRegisteredToAccount())
        return Email::emailNotRegisteredToAccount();
    if (*this == emailIsPrimary())
        return Email::removePrimary();
    return std::nullopt;
}

void UserEmailRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserPhoneAddError::bannerText() const
{
    if (*this == invalidCountryCode())
        return Phone::invalidCountryCode();
    if (*this == invalidPhoneNumber())
        return Phone::invalidNumber();
    if (*this == phoneNumberAlreadyRegisteredToAccount())
        return Phone::numberAlreadyRegisteredToAccount();
    return Phone::phoneSave();
}

void UserPhoneAddError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserPhoneUpdateError::bannerText() const
{
    if (*this == invalidCountryCode())
        return Phone::invalidCountryCode();
    if (*this == invalidPhoneNumber())
        return Phone::invalidNumber();
    if (*this == phoneNumberAlreadyRegisteredToAccount())
        return Phone::numberAlreadyRegisteredToAccount();
    return Phone::phoneSave();
}

void UserPhoneUpdateError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserPhonePrimaryError::bannerText() const
{
    if (*this == numberNotRegisteredToAccount())
        return Phone::numberNotRegisteredToAccount();
    if (*this == numberAlreadyPrimary())
        return Phone::alreadyPrimary();
    return Phone::phoneSave();
}

void UserPhonePrimaryError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

std::optional<QString> UserPhoneRemoveError::bannerText() const
{
    if (*this == numberNotRegisteredToAccount())
        return Phone::numberNotRegisteredToAccount();
    if (*this == numberIsPrimary())
        return Phone::removePrimary();
    return std::nullopt;
}

void UserPhoneRemoveError::handle(const std::source_location &at) const
{
    report(bannerText(), *this, at);
}

void UserProfileWithWeatherErrorDelegate::handle(const UserProfileWithWeatherError &error)
{
    error.handle();
}

void UserContactsWithWeatherErrorDelegate::handle(const UserContactsWithWeatherError &error)
{
    error.handle();
}

void UserProfileWithWeatherError::handle(UserProfileWithWeatherErrorDelegate *delegate,
                                         const std::source_location &at) const
{
    Log::error(*this, at);
    if (delegate)
        delegate->handle(*this);
}

void UserContactsWithWeatherError::handle(UserContactsWithWeatherErrorDelegate *delegate,
                                          const std::source_location &at) const
{
    Log::error(*this, at);
    if (delegate)
        delegate->handle(*this);
}
