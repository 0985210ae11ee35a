#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Platform/Foundation/Guarded.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

// The hosts of the maker's universal links, one per kind, under the maker's web domain.
struct UniversalLinkHosts {
    QString login;
    QString invite;
    QString videochat;
    QString shortLink;
    QString connect;
    QString nativeOpen;
    QString games;

    static const UniversalLinkHosts &current();
};

// The link router: turns the app's own "lorvane:" links and the maker's universal links into a login, an
// invitation, a call, a daily-activity view, one of the app's screens or a game room. Acts at once; nothing is
// queued.
class URLHandleable : public virtual SessionAPIConsumer {
public:
    // `nativeOpen` (none counts as false) lets "lorvane://nativeopen" links open screens: true for links handed to
    // the running program, false for the launch link.
    void handle(const std::optional<QUrl> &url, std::optional<bool> nativeOpen = false);

    // The link as log lines show it: no query, and every path segment after the route masked, since tokens travel
    // in both.
    static QString maskedForLog(const QUrl &url);

protected:
    // Lives as long as the object this is part of: replies and answers that come after it has gone are dropped.
    Platform::Lifetime lifetime;

private:
    using Params = QHash<QString, QString>;
    void handleLorvaneSchemeLink(const QString &host, const QStringList &pathComponents, const Params &params,
                                 bool nativeOpen);
    void handleUniversalLink(const QUrl &url, const QString &host, const QStringList &pathComponents,
                             const Params &params);
    void handleLoginToken(const std::optional<QString> &token);
    void handleInviteToken(const std::optional<QString> &token);
    void handleVelmira(const QString &token);
    void handleConnectLink(const QUrl &url, const QString &token);
    void handleNativeOpen(const QStringList &pathComponents, const Params &params);
    void handleGamesLink(const QStringList &pathComponents, const Params &params);

    // Links close together are handled each on its own: every refusal is told, and of the logins the backend
    // accepted, the newest link's is kept; an older one that comes before a newer link has answered waits for it.
    struct LinkLogin {
        QString token;
        std::optional<SessionFromTokenResponse> accepted;
    };
    void settleLinkLogins();
    void keepNewestLogin();
    void keepLogin(const QString &token, const SessionFromTokenResponse &reply);

    // The login links sent and not kept yet, oldest first: those under way, and those accepted while a logout runs or
    // a newer link is under way.
    std::map<quint64, LinkLogin> linkLogins;
    quint64 linksSent = 0;
    quint64 newestKept = 0;
    // The token of the login being kept and announced (null otherwise): a token works once, so the same link handed
    // in again meanwhile is the same login.
    QString loginBeingKept;
    // A login link's request belongs to no account: neither a logout's end nor the account another login makes
    // ends it, so that each link's answer is heard.
    RequestScope linkRequests;
};
