#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The stored facts that requests carry: the session token and device identifier (keychain), the logged-in user's
// id (user store), the hardware model and the app version. Each is read anew at every request. Tests replace a
// source to fix its value; an empty function restores the default.
namespace APIEnvironment {

std::optional<QString> sessionToken();
// The stored session is ended from now on, though the keychain may hold it a while longer: no request built after
// this carries it, and it counts as no session, until forgetEndedSession (the logout has removed it).
void endSession();
void forgetEndedSession();
// Whether a non-empty session token is stored, without reading it where that can be avoided.
bool hasSessionToken();
// Whether the stored session (empty when none) is this one: false once logged out or another account logged in.
bool isCurrentSession(const QString &session);
std::optional<QString> deviceIdentifier();
std::optional<qint64> currentUserId();
QString deviceModel();
QString appVersion();

void setSessionTokenSource(std::function<std::optional<QString>()> source);
void setDeviceIdentifierSource(std::function<std::optional<QString>()> source);
void setCurrentUserIdSource(std::function<std::optional<qint64>()> source);
void setDeviceModelSource(std::function<QString()> source);
void setAppVersionSource(std::function<QString()> source);

} // namespace APIEnvironment
