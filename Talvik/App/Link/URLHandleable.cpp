#include "Talvik/App/Link/URLHandleable.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Log/Log.h"
#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Error/SessionError.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/PostDetailData.h"
#include "Talvik/Utility/URLExt.h"

#include <cstdint>

namespace {

// The path as the platform splits it: "/" first, then every non-empty segment.
QStringList pathComponents(const QUrl &url)
{
    const QString path = url.path();
    if (path.isEmpty())
        return {};
    QStringList components{QStringLiteral("/")};
    components += path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components;
}

// The segment at `index` (1 is the first segment), or none.
std::optional<QString> segment(const QStringList &components, int index)
{
    if (index < 1 || index >= components.size())
        return std::nullopt;
    return components.at(index);
}

std::optional<QString> param(const QHash<QString, QString> &params, const QString &key)
{
    const auto found = params.constFind(key);
    return found == params.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

// The account logged in now, for a page a link opens; with nobody logged in, none.
AccountRef loggedInAccount()
{
    Account *account = Account::current();
    return account ? account->ref() : AccountRef();
}

} // namespace

const UniversalLinkHosts &UniversalLinkHosts::current()
{
    static const UniversalLinkHosts hosts = [] {
        const QString domain = EnvConfig::webDomain();
        const auto on = [&](const char *sub) { return QString::fromLatin1(sub) + QLatin1Char('.') + domain; };
        return UniversalLinkHosts{on("login"),   on("invite"), on("call"), on("go"),
                                  on("connect"), on("open"),   on("games")};
    }();
    return hosts;
}

QString URLHandleable::maskedForLog(const QUrl &url)
{
    const QStringList components = pathComponents(url);
    QString path;
    for (int i = 1; i < components.size(); ++i)
        path += QLatin1Char('/') + (i == 1 ? components.at(i) : QStringLiteral("***"));
    return url.scheme() + QStringLiteral("://") + url.host() + path;
}

void URLHandleable::handle(const std::optional<QUrl> &url, std::optional<bool> nativeOpen)
{
    if (!url || url->scheme().isEmpty() || url->host().isEmpty())
        return;
    const QString scheme = url->scheme();
    const bool web = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
    if (scheme != QStringLiteral("lorvane") && !web)
        return;
    Log::info(QStringLiteral("Attempting to handle url: ") + maskedForLog(*url));
    if (scheme == QStringLiteral("lorvane"))
        handleLorvaneSchemeLink(url->host(), pathComponents(*url), URLExt::queryParameters(*url),
                                nativeOpen.value_or(false));
    else
        handleUniversalLink(*url, url->host(), pathComponents(*url), URLExt::queryParameters(*url));
}

void URLHandleable::handleLorvaneSchemeLink(const QString &host, const QStringList &pathComponents,
                                            const Params &params, bool nativeOpen)
{
    if (host == QStringLiteral("autoauth")) {
        if (pathComponents.contains(QStringLiteral("login")))
            handleLoginToken(param(params, QStringLiteral("token")));
        else if (pathComponents.contains(QStringLiteral("invite")))
            handleInviteToken(param(params, QStringLiteral("token")));
    } else if (host == QStringLiteral("auth")) {
        if (segment(pathComponents, 1) == QStringLiteral("success"))
            handleLoginToken(segment(pathComponents, 2));
    } else if (host == QStringLiteral("nativeopen")) {
        if (nativeOpen)
            handleNativeOpen(pathComponents, params);
    } else {
        Log::warning(QStringLiteral("Cannot handle lorvane://") + host);
    }
}

void URLHandleable::handleUniversalLink(const QUrl &url, const QString &host, const QStringList &pathComponents,
                                        const Params &params)
{
    const UniversalLinkHosts &hosts = UniversalLinkHosts::current();
    const auto first = segment(pathComponents, 1);
    const auto second = segment(pathComponents, 2);
    if (host == hosts.login) {
        if (second && (first == QStringLiteral("a") || first == QStringLiteral("m")))
            handleLoginToken(second);
    } else if (host == hosts.invite) {
        if (second)
            handleInviteToken(second);
    } else if (host == hosts.videochat) {
        if (second && first == QStringLiteral("answer"))
            handleVelmira(*second);
    } else if (host == hosts.shortLink) {
        if (second && first == QStringLiteral("v"))
            handleVelmira(*second);
        else if (second && first == QStringLiteral("i"))
            handleInviteToken(second);
    } else if (host == hosts.connect) {
        if (second)
            handleConnectLink(url, *second);
    } else if (host == hosts.nativeOpen) {
        handleNativeOpen(pathComponents, params);
    } else if (host == hosts.games) {
        handleGamesLink(pathComponents, params);
    } else {
        Log::error(QStringLiteral("handle(url:) unable to handle host: ") + host);
    }
}

void URLHandleable::handleLoginToken(const std::optional<QString> &token)
{
    if (!token)
        return;
    // The same link handed in again while its login is under way or showing its transition is the same login.
    if (!loginBeingKept.isNull() && loginBeingKept == *token)
        return;
    for (const auto &[number, login] : linkLogins)
        if (login.token == *token)
            return;
    if (APIUserContext::hasSession()) {
        (new Banner(LocalizedString::Login::Error::alreadyLoggedIn()))->present(nullptr);
        return;
    }
    log(AnalyticsEvent::login(AnalyticsEvent::LoginPath::token));
    const quint64 number = ++linksSent;
    linkLogins.emplace(number, LinkLogin{*token, std::nullopt});
    linkRequests.request<SessionFromTokenResponse>(
        sessionApiProvider(), SessionAPI::fromToken(*token), nullptr,
        Platform::guarded(lifetime,
                          [this, number](Platform::Result<SessionFromTokenResponse, Platform::RequestError> result) {
                              if (!result) {
                                  linkLogins.erase(number);
                                  if (const auto code = ResponseExt::errorCode(result.error()))
                                      SessionFromTokenError(*code).handle();
                              } else if (number > newestKept) {
                                  linkLogins[number].accepted = result.value();
                              } else {
                                  // A newer link's login has been kept meanwhile.
                                  linkLogins.erase(number);
                              }
                              settleLinkLogins();
                          }));
}

void URLHandleable::settleLinkLogins()
{
    if (linkLogins.empty() || !std::prev(linkLogins.end())->second.accepted)
        return;
    // A logout under way clears the keychain and the stores as it ends: the login is kept after it. Until then the
    // acceptance stays among the links, so that a newer link handed in meanwhile is still waited for and stands.
    Account::afterLogout(Platform::guarded(lifetime, [this] { keepNewestLogin(); }));
}

void URLHandleable::keepNewestLogin()
{
    if (linkLogins.empty())
        return;
    const auto newest = std::prev(linkLogins.end());
    // The newest link's answer decides: an older acceptance waits for it.
    if (!newest->second.accepted)
        return;
    const quint64 number = newest->first;
    const QString token = newest->second.token;
    const SessionFromTokenResponse reply = *newest->second.accepted;
    // Older acceptances give way to it; older links still under way are still told if refused.
    std::erase_if(linkLogins, [](const auto &entry) { return entry.second.accepted.has_value(); });
    newestKept = number;
    keepLogin(token, reply);
}

void URLHandleable::keepLogin(const QString &token, const SessionFromTokenResponse &reply)
{
    // A login some other way meanwhile makes this one stale.
    if (APIUserContext::hasSession())
        return;
    loginBeingKept = token;
    // Once this login has ended, its link may be tried again; a newer link's login under way is left alone.
    auto ended = Platform::guarded(lifetime, [this, token] {
        if (loginBeingKept == token)
            loginBeingKept = QString();
    });
    // The link is used up at the backend now: the login is kept at once, so that a quit or a crash during the
    // transition below still starts the next run logged in.
    // The keyring may take long to keep it (it may ask to be unlocked): the window goes on meanwhile.
    const QString session = reply.session;
    Keychain::async<bool>(
        [session] { return Keychain::setSession(session); },
        [ended, user = reply.user, announce = lifetime.weak()](bool stored) mutable {
            if (!stored) {
                ended();
                // A login that cannot be kept is no login: going on would leave the app logged in as nobody.
                (new Banner(LocalizedString::Login::Error::generic()))->present(nullptr);
                return;
            }
            Store::User::setCurrent(user);
            // Told only while the account this login made lives: a logout meanwhile, and any login after it, has
            // had its own announcement.
            auto tell = Account::guarded([] { NotificationCenterExt::post(NotificationNameExt::loginSuccess()); });
            MainQueue::asyncAfter(std::int64_t(1000), Platform::guarded(announce, [ended, tell]() mutable {
                                      ended();
                                      tell();
                                  }));
        });
}

void URLHandleable::handleInviteToken(const std::optional<QString> &token)
{
    if (!token)
        return;
    if (APIUserContext::hasSession()) {
        AppFeatures::shared().invite->checkInvite(*token);
        return;
    }
    Defaults::setInviteToken(*token);
}

void URLHandleable::handleVelmira(const QString &token)
{
    AppFeatures::shared().videochat->joinVideochat(token);
}

void URLHandleable::handleConnectLink(const QUrl &url, const QString &token)
{
    if (Defaults::tidewellEnabled()) {
        AppFeatures::shared().tidewell->connectTidewell(token);
        return;
    }
    Log::warning(QStringLiteral("Tidewell is not enabled, returning to browser"));
    UIApplication::shared().open(url);
}

void URLHandleable::handleNativeOpen(const QStringList &pathComponents, const Params &params)
{
    const auto route = segment(pathComponents, 1);
    if (!route)
        return;
    bool numeric = false;
    const qint64 number = pathComponents.last().toLongLong(&numeric);
    const std::optional<qint64> id = numeric ? std::optional<qint64>(number) : std::nullopt;
    Q_UNUSED(params);

    const AppFeatures &features = AppFeatures::shared();
    if (route == QStringLiteral("contact")) {
        if (id)
            features.contactPage->openContactPage(loggedInAccount(), *id);
    } else if (route == QStringLiteral("tidewell")) {
        NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), id);
    } else if (route == QStringLiteral("post")) {
        // Only a post among the stored recent posts opens.
        if (id && Store::Post::from(id))
            features.postDetail->openPost(PostDetailData{*id, false, std::nullopt, std::nullopt, loggedInAccount()});
    } else if (route == QStringLiteral("settings")) {
        features.settings->openSettings();
    } else if (route == QStringLiteral("invite")) {
        features.invite->openInvite();
    } else if (route == QStringLiteral("profile")) {
        features.profile->presentProfile(loggedInAccount());
    } else if (route == QStringLiteral("usage")) {
        // With nobody logged in the screen shows the generic error and closes.
        features.usage->openUsage(loggedInAccount());
    } else if (route == QStringLiteral("integrations")) {
        if (pathComponents.last() == rawValue(IntegrationService::facebook)) {
            if (Defaults::facebookIntegrationEnabled())
                features.settings->openIntegration(IntegrationService::facebook);
            else
                Log::warning(QStringLiteral("Trying to launch Facebook integration but it is disabled!"));
        } else {
            features.settings->openSettings();
        }
    } else {
        Log::warning(QStringLiteral("Cannot handle ") + *route + QStringLiteral(" nativeopen link"));
    }
}

void URLHandleable::handleGamesLink(const QStringList &pathComponents, const Params &params)
{
    const auto action = segment(pathComponents, 1);
    const auto game = segment(pathComponents, 2);
    const auto room = param(params, QStringLiteral("room"));
    const auto player = param(params, QStringLiteral("player"));
    if (action != QStringLiteral("play") || !game || !room || !player)
        return;
    AppFeatures::shared().games->openGameRoom(*game, *player, *room);
}
