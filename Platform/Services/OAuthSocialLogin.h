#pragma once

#include "Platform/Services/SocialLogin.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace Platform {

namespace OAuth {
class Grant;
} // namespace OAuth

// The social login of a desktop: the OAuth 2.0 authorization-code flow with PKCE, in the desktop's browser, back to
// a redirect on the loopback interface. The network's addresses and the program's client id are build settings of
// the caller, never taken from a reply. The token is kept in the keychain under `keychainAccount`.
class OAuthSocialLogin : public SocialLogin {
public:
    struct Settings {
        QUrl authorizeUrl;
        QUrl tokenUrl;
        // The graph's base; a request's path is put after it.
        QUrl graphUrl;
        QString clientId;
        QString keychainAccount;
    };

    // `openBrowser` shows the network's authorization page to the person.
    OAuthSocialLogin(Settings settings, std::function<void(const QUrl &)> openBrowser);
    ~OAuthSocialLogin() override;

    std::optional<AccessToken> currentAccessToken() const override;
    void logIn(const QStringList &permissions, LoginHandler handler) override;
    void reauthorizeDataAccess(LoginHandler handler) override;
    void logOut() override;
    void graphRequest(const QString &path, const QByteArray &method, std::function<void()> done) override;

    // The PKCE pair: a random verifier and its S256 challenge.
    static QByteArray makeCodeVerifier();
    static QByteArray codeChallenge(const QByteArray &verifier);

private:
    void start(const QStringList &permissions, bool rerequest, LoginHandler handler);
    void finish(const std::optional<LoginResult> &result, const std::optional<QString> &error);
    void store(const AccessToken &token);

    Settings settings;
    std::function<void(const QUrl &)> openBrowser;
    std::unique_ptr<OAuth::Grant> grant;
    QStringList requested;
    LoginHandler pending;
};

} // namespace Platform
