/*
 * Answers each question about the session, device, user or app from a replaceable source function,
 * or from the keychain, user store or configuration when none is set. The sources and the ended
 * session share one static object, which is reached only through copy and replace, under one
 * mutex. A logout calls endSession first and forgetEndedSession once the stored token is gone;
 * between the two, sessionToken hides the ended token, and hasSessionToken and isCurrentSession
 * follow it.
 */
#include "Core/API/Context/APIEnvironment.h"

#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Shared/BuildConfig.h"
#include "Shared/DeviceConfig.h"

#include <mutex>

namespace {

std::mutex lock;

struct Sources {
    std::function<std::optional<QString>()> sessionToken;
    std::function<std::optional<QString>()> deviceIdentifier;
    std::function<std::optional<qint64>()> currentUserId;
    std::function<QString()> deviceModel;
    std::function<QString()> appVersion;
    // The session a logout has ended, while the keychain may still hold it.
    QString ended;
};

Sources &sources()
{
    // Built at first use, so a source can be set even during static initialisation elsewhere.
    static Sources instance;
    return instance;
}

template <typename F>
F copy(F Sources::*member)
{
    // The lock is held only while the member is copied. The caller runs the copy after its
    // release, so a slow source blocks nobody and a source may itself call APIEnvironment without
    // deadlock on this non-recursive mutex.
    std::lock_guard guard(lock);
    return sources().*member;
}

template <typename F>
void replace(F Sources::*member, F source)
{
    std::lock_guard guard(lock);
    sources().*member = std::move(source);
}

} // namespace

std::optional<QString> APIEnvironment::sessionToken()
{
    const auto source = copy(&Sources::sessionToken);
    std::optional<QString> token = source ? source() : Keychain::session();
    // Read after the token, so an endSession that runs during a slow keychain read still takes
    // effect here.
    const QString ended = copy(&Sources::ended);
    // Only the ended token is hidden: with "A" ended, a stored "A" gives none, but a "B" from a
    // new login is returned at once.
    if (token && !ended.isEmpty() && *token == ended)
        return std::nullopt;
    return token;
}

void APIEnvironment::endSession()
{
    // A repeated call gets no token here, as the first has already hidden it, and so leaves the
    // remembered one in place.
    const std::optional<QString> token = sessionToken();
    if (token && !token->isEmpty())
        replace(&Sources::ended, *token);
}

void APIEnvironment::forgetEndedSession()
{
    replace(&Sources::ended, QString());
}

bool APIEnvironment::isCurrentSession(const QString &session)
{
    return sessionToken().value_or(QString()) == session;
}

bool APIEnvironment::hasSessionToken()
{
    // While an ended session is remembered, the mere presence of a stored token proves nothing; it
    // has to be read and compared.
    if (!copy(&Sources::ended).isEmpty()) {
        const std::optional<QString> token = sessionToken();
        return token && !token->isEmpty();
    }
    if (const auto source = copy(&Sources::sessionToken)) {
        const std::optional<QString> token = source();
        return token && !token->isEmpty();
    }
    return Keychain::hasSession();
}

std::optional<QString> APIEnvironment::deviceIdentifier()
{
    const auto source = copy(&Sources::deviceIdentifier);
    return source ? source() : Keychain::identifier();
}

std::optional<qint64> APIEnvironment::currentUserId()
{
    if (const auto source = copy(&Sources::currentUserId))
        return source();
    if (const Store::User::UserPtr user = Store::User::current())
        return user->id();
    return std::nullopt;
}

QString APIEnvironment::deviceModel()
{
    const auto source = copy(&Sources::deviceModel);
    return source ? source() : DeviceConfig::model();
}

QString APIEnvironment::appVersion()
{
    const auto source = copy(&Sources::appVersion);
    return source ? source() : BuildConfig::version();
}

void APIEnvironment::setSessionTokenSource(std::function<std::optional<QString>()> source)
{
    replace(&Sources::sessionToken, std::move(source));
}

void APIEnvironment::setDeviceIdentifierSource(std::function<std::optional<QString>()> source)
{
    replace(&Sources::deviceIdentifier, std::move(source));
}

void APIEnvironment::setCurrentUserIdSource(std::function<std::optional<qint64>()> source)
{
    replace(&Sources::currentUserId, std::move(source));
}

void APIEnvironment::setDeviceModelSource(std::function<QString()> source)
{
    replace(&Sources::deviceModel, std::move(source));
}

void APIEnvironment::setAppVersionSource(std::function<QString()> source)
{
    replace(&Sources::appVersion, std::move(source));
}
