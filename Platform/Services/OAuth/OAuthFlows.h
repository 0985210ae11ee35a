#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

// The OAuth 2.0 authorization-code flow and the requests made with its token run in a module of their own, a Qt
// plug-in loaded on the first login or graph request: the network and OAuth libraries then cost a start that links
// no account nothing.
namespace Platform::OAuth {

struct GrantRequest {
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QString clientId;
    QStringList scope;
    // Asks again for permissions the person declined before.
    bool rerequest = false;
    // The PKCE pair: the challenge goes with the authorization, the verifier with the token request.
    QByteArray verifier;
    QByteArray challenge;
};

struct Answer {
    enum class Kind { granted, denied, failed };
    Kind kind = Kind::failed;
    QString token;
    // The scope the network granted, as it wrote it.
    QString scope;
    QVariantMap extra;
    QString error;
};

// A grant under way; dropping it abandons the grant, whose answer then never comes.
class Grant {
public:
    virtual ~Grant() = default;
};

// The module's one object offers it, and lives as long as the program.
class Flows {
public:
    virtual ~Flows() = default;
    // Starts a grant: `openBrowser` shows the network's page, `done` runs once on the main thread. Null, with the
    // reason in `error`, when it cannot start (no loopback port for the network's answer).
    virtual std::unique_ptr<Grant> grant(const GrantRequest &request, std::function<void(const QUrl &)> openBrowser,
                                         std::function<void(const Answer &)> done, QString *error) = 0;
    // A request with the token as its bearer; `done` runs once it ended, however it ended.
    virtual void send(const QUrl &url, const QByteArray &method, const QByteArray &bearer,
                      std::function<void()> done) = 0;
};

} // namespace Platform::OAuth

#define PLATFORM_OAUTH_IID "platform.OAuth.Flows/1"
Q_DECLARE_INTERFACE(Platform::OAuth::Flows, PLATFORM_OAUTH_IID)
