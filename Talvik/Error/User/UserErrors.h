/*
 * Gives each request of the user family an error type of its own, so the refusals of two requests
 * cannot be mixed up. A type wraps the numeric code of the reply; its static functions build the
 * named values that a received error can be compared with, while the inherited constructors also
 * take codes that have no name here. The contact, email and phone types keep the choice of text in
 * bannerText(), apart from the showing and logging in handle(). The two WithWeather types pass the
 * error on to a delegate instead of choosing a text.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

#include <QString>

#include <optional>

// The refusals of the user family's requests. A reporting type shows a red banner with the text for its code (its
// generic text for a code it does not name; the three removals show none) and then logs itself.

class UserContactRemoveError : public APIResultErrorNonDelegatable<UserContactRemoveError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserContactRemoveError targetUserNotContactWithCurrentUser() { return UserContactRemoveError(8901); }
    static UserContactRemoveError targetUserIsAdminOfCurrentUser() { return UserContactRemoveError(8902); }
    // An empty optional stands for "no banner", so test it before use. UserSetProfileError returns
    // a plain QString because it has a text for every code.
    std::optional<QString> bannerText() const;
    // The default argument is evaluated where handle() is called, so the log names the caller's
    // place in the code and not this header. Pass `at` on when wrapping the call, or the wrapper's
    // own line is logged.
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserEmailAddError : public APIResultErrorNonDelegatable<UserEmailAddError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    // Adding and updating use different codes for the same refusal: an invalid address is 4202
    // here and 4232 in UserEmailUpdateError. A code therefore has a meaning only together with its
    // type.
    static UserEmailAddError invalidEmail() { return UserEmailAddError(4202); }
    static UserEmailAddError emailRegisteredToExistingAccount() { return UserEmailAddError(4203); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserEmailUpdateError : public APIResultErrorNonDelegatable<UserEmailUpdateError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserEmailUpdateError invalidEmail() { return UserEmailUpdateError(4232); }
    static UserEmailUpdateError emailRegisteredToExistingAccount() { return UserEmailUpdateError(4233); }
    // Has no counterpart among the named codes of UserEmailAddError.
    static UserEmailUpdateError existingEmailDoesNotExist() { return UserEmailUpdateError(4234); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserEmailPrimaryError : public APIResultErrorNonDelegatable<UserEmailPrimaryError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserEmailPrimaryError emailNotRegisteredToAccount() { return UserEmailPrimaryError(4226); }
    // The named codes are not consecutive: 4227 has no name, so it would get the generic text.
    static UserEmailPrimaryError emailAlreadyPrimary() { return UserEmailPrimaryError(4228); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// As a removal type it yields no text for a code other than 4213 and 4214; such an error only
// reaches the log.
class UserEmailRemoveError : public APIResultErrorNonDelegatable<UserEmailRemoveError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserEmailRemoveError emailNotRegisteredToAccount() { return UserEmailRemoveError(4213); }
    static UserEmailRemoveError emailIsPrimary() { return UserEmailRemoveError(4214); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserPhoneAddError : public APIResultErrorNonDelegatable<UserPhoneAddError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserPhoneAddError invalidCountryCode() { return UserPhoneAddError(4302); }
    static UserPhoneAddError invalidPhoneNumber() { return UserPhoneAddError(4304); }
    static UserPhoneAddError phoneNumberAlreadyRegisteredToAccount() { return UserPhoneAddError(4307); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserPhoneUpdateError : public APIResultErrorNonDelegatable<UserPhoneUpdateError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserPhoneUpdateError invalidCountryCode() { return UserPhoneUpdateError(4332); }
    // The order differs from UserPhoneAddError: there the invalid number (4304) comes before the
    // registered one (4307), here the registered number is 4333 and the invalid one 4334. Do not
    // derive one set of codes from the other by an offset.
    static UserPhoneUpdateError phoneNumberAlreadyRegisteredToAccount() { return UserPhoneUpdateError(4333); }
    static UserPhoneUpdateError invalidPhoneNumber() { return UserPhoneUpdateError(4334); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserPhonePrimaryError : public APIResultErrorNonDelegatable<UserPhonePrimaryError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    // These two, and the two of UserPhoneRemoveError, are the matching email codes plus 100: 4226
    // and 4326, 4213 and 4313. The add and update types do not follow that rule.
    static UserPhonePrimaryError numberNotRegisteredToAccount() { return UserPhonePrimaryError(4326); }
    static UserPhonePrimaryError numberAlreadyPrimary() { return UserPhonePrimaryError(4328); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class UserPhoneRemoveError : public APIResultErrorNonDelegatable<UserPhoneRemoveError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static UserPhoneRemoveError numberNotRegisteredToAccount() { return UserPhoneRemoveError(4313); }
    static UserPhoneRemoveError numberIsPrimary() { return UserPhoneRemoveError(4314); }
    std::optional<QString> bannerText() const;
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Each delegate takes its error by reference and each error names its delegate as a template
// argument, so one side has to be declared ahead of the other.
class UserProfileWithWeatherError;
class UserContactsWithWeatherError;

// What a screen that loads the own profile does with a refusal: by default it logs the error once more.
class UserProfileWithWeatherErrorDelegate {
public:
    virtual ~UserProfileWithWeatherErrorDelegate() = default;
    virtual void handle(const UserProfileWithWeatherError &error);
};

// Like the profile's delegate, handle() is virtual but not pure: a screen overrides it only when
// it wants a reaction of its own.
class UserContactsWithWeatherErrorDelegate {
public:
    virtual ~UserContactsWithWeatherErrorDelegate() = default;
    virtual void handle(const UserContactsWithWeatherError &error);
};

// A refused profile or contacts load: logged, never a banner, then the delegate.
class UserProfileWithWeatherError
    : public APIResultErrorDelegatable<UserProfileWithWeatherError, UserProfileWithWeatherErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    // Declaring this overload would hide the base's other handle() overloads; the
    // using-declaration above keeps them callable.
    void handle(UserProfileWithWeatherErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

class UserContactsWithWeatherError
    : public APIResultErrorDelegatable<UserContactsWithWeatherError, UserContactsWithWeatherErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    void handle(UserContactsWithWeatherErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};
