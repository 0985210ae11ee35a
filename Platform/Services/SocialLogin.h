#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// A social network's login, as its kit on a phone offers it: the person grants the program access in the network's
// own pages, the program keeps the access token it gets (in the keychain) until it logs out of the network, and asks
// the network's graph for what it needs. One instance serves the process; tests put a fake in place.
class SocialLogin {
public:
    struct AccessToken {
        QString tokenString;
        // The moment the network stops giving the program the person's data; none when it did not say.
        std::optional<QDateTime> dataAccessExpiration;
        QSet<QString> permissions;
        bool isDataAccessExpired(const QDateTime &now) const;
    };

    struct LoginResult {
        bool isCancelled = false;
        QSet<QString> declinedPermissions;
        std::optional<AccessToken> token;
    };

    // Exactly one of the two is set: a result (a cancel is a result), or the reason the login failed.
    using LoginHandler =
        std::function<void(const std::optional<LoginResult> &result, const std::optional<QString> &error)>;

    virtual ~SocialLogin() = default;

    static std::shared_ptr<SocialLogin> shared();
    static void setShared(std::shared_ptr<SocialLogin> login);

    virtual std::optional<AccessToken> currentAccessToken() const = 0;
    // Asks the person for the permissions; the handler runs once, on the main thread.
    virtual void logIn(const QStringList &permissions, LoginHandler handler) = 0;
    // Asks the person to grant data access again for the permissions they gave.
    virtual void reauthorizeDataAccess(LoginHandler handler) = 0;
    // Forgets the current token.
    virtual void logOut() = 0;
    // A request of the network's graph with the current token; `done` runs once it ended, however it ended.
    virtual void graphRequest(const QString &path, const QByteArray &method, std::function<void()> done) = 0;
};

} // namespace Platform
