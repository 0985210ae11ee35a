#pragma once

#include "Core/Log/Log.h"

#include <QString>

#include <concepts>
#include <source_location>

// Anything that carries a backend result code.
class APIResultErrorCodable {
public:
    virtual ~APIResultErrorCodable() = default;
    virtual qint64 code() const = 0;
};

// Two API result errors are equal when their codes are, whatever their types.
inline bool operator==(const APIResultErrorCodable &a, const APIResultErrorCodable &b)
{
    return a.code() == b.code();
}
// An error that carries no code (a transport failure, say) never equals an API result error.
template <typename E>
requires(!std::derived_from<E, APIResultErrorCodable>) bool operator==(const APIResultErrorCodable &, const E &)
{
    return false;
}

// The base of every endpoint's error type: a result code, the shared named codes and the self-description.
//     struct FeedRecentError : APIResultErrorNonDelegatable<FeedRecentError> { using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable; };
template <typename Self>
class APIResultError : public APIResultErrorCodable {
public:
    // Any code is accepted and kept as it is.
    explicit APIResultError(qint64 code)
        : resultCode(code)
    {
    }
    qint64 code() const override { return resultCode; }

    // The text by which every API result error is logged.
    QString localizedDescription() const { return QStringLiteral("Talvik APIResultError %1").arg(resultCode); }

    static Self notAuthorized() { return Self(1001); }
    static Self incorrectAuthorization() { return Self(1002); }
    static Self requiredParameter() { return Self(1010); }
    static Self invalidClient() { return Self(1030); }

private:
    qint64 resultCode;
};

// An error whose handling is its own: by default it only logs itself.
template <typename Self>
class APIResultErrorNonDelegatable : public APIResultError<Self> {
public:
    using APIResultError<Self>::APIResultError;
    virtual void handle(const std::source_location &at = std::source_location::current()) const
    {
        Log::error(*this, at);
    }
};

// An error that a screen may react to: `Delegate` is the screen-side protocol. By default both forms only log.
template <typename Self, typename Delegate>
class APIResultErrorDelegatable : public APIResultError<Self> {
public:
    using DelegateType = Delegate;
    using APIResultError<Self>::APIResultError;
    virtual void handle(const std::source_location &at = std::source_location::current()) const
    {
        Log::error(*this, at);
    }
    virtual void handle(Delegate *, const std::source_location &at = std::source_location::current()) const
    {
        handle(at);
    }
};

// The error the request provider builds from a failed reply's result code; the object of `notAuthorized`.
class DefaultAPIResultError : public APIResultErrorNonDelegatable<DefaultAPIResultError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
};
