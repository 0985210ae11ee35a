/*
 * Runs one browser login at a time and keeps its token in the keychain. logIn and
 * reauthorizeDataAccess both enter start, which checks the settings, loads the module and hands it
 * a grant request with a fresh PKCE pair. The answer becomes a result, is stored if it carries a
 * token, and goes to finish, the one place that calls the login handler. The object holds no token
 * itself: graphRequest and reauthorizeDataAccess read it back from the keychain each time.
 */
#include "Platform/Services/OAuthSocialLogin.h"

#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/Module.h"
#include "Platform/Services/OAuth/OAuthFlows.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace Platform {

namespace {

// Both `email,user_friends` and `email user_friends` give the same two entries; the empty part
// inside `a, b` is skipped and a repeat counts once.
QSet<QString> scopeSet(const QString &scope)
{
    QSet<QString> out;
    for (const QString &part : scope.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts))
        out.insert(part);
    return out;
}

// Loaded on the first login or graph request; null when the module could not be loaded.
OAuth::Flows *flows()
{
    // Set once: a failed load is kept as null and not tried again in this process.
    static OAuth::Flows *const module = moduleInterface<OAuth::Flows>(QStringLiteral(PLATFORM_OAUTH_MODULE));
    return module;
}

} // namespace

OAuthSocialLogin::OAuthSocialLogin(Settings settings, std::function<void(const QUrl &)> openBrowser)
    : settings(std::move(settings))
    , openBrowser(std::move(openBrowser))
{
    // The flow's own debug output would carry the codes and tokens it handles.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.networkauth*.debug=false"));
}

// Defined here because the unique_ptr member needs Grant as a complete type to delete it.
OAuthSocialLogin::~OAuthSocialLogin() = default;

QByteArray OAuthSocialLogin::makeCodeVerifier()
{
    // 48 bytes are twelve 32-bit words, all filled below, and give 64 Base64 characters, within
    // the 43 to 128 that PKCE allows.
    QByteArray random(48, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(random.data()),
                                         reinterpret_cast<quint32 *>(random.data() + random.size()));
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray OAuthSocialLogin::codeChallenge(const QByteArray &verifier)
{
    // The hash runs over the verifier's text, not the random bytes behind it, since that text is
    // what the token request carries. Its 32 bytes become 43 characters once the padding is
    // dropped.
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<SocialLogin::AccessToken> OAuthSocialLogin::currentAccessToken() const
{
    const auto stored = Keychain::shared()->get(settings.keychainAccount);
    if (!stored)
        return std::nullopt;
    // Text that is not JSON gives an empty object, which then counts as no token.
    const QJsonObject json = QJsonDocument::fromJson(stored.value()).object();
    AccessToken token;
    token.tokenString = json.value(QStringLiteral("token")).toString();
    if (token.tokenString.isEmpty())
        return std::nullopt;
    if (json.contains(QStringLiteral("data_access_expiration")))
        token.dataAccessExpiration =
            QDateTime::fromSecsSinceEpoch(json.value(QStringLiteral("data_access_expiration")).toInteger(), Qt::UTC);
    token.permissions = scopeSet(json.value(QStringLiteral("permissions")).toString());
    return token;
}

void OAuthSocialLogin::store(const AccessToken &token)
{
    // currentAccessToken reads these same keys back, and scopeSet splits the joined permissions
    // again; their order is not kept.
    QJsonObject json{{QStringLiteral("token"), token.tokenString},
                     {QStringLiteral("permissions"),
                      QStringList(token.permissions.begin(), token.permissions.end()).join(QLatin1Char(' '))}};
    if (token.dataAccessExpiration)
        json.insert(QStringLiteral("data_access_expiration"), token.dataAccessExpiration->toSecsSinceEpoch());
    (void)Keychain::shared()->set(settings.keychainAccount, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

void OAuthSocialLogin::logIn(const QStringList &permissions, LoginHandler handler)
{
    start(permissions, false, std::move(handler));
}

void OAuthSocialLogin::reauthorizeDataAccess(LoginHandler handler)
{
    // Without a stored token the request goes out with an empty scope list.
    const auto token = currentAccessToken();
    start(token ? QStringList(token->permissions.begin(), token->permissions.end()) : QStringList(), true,
          std::move(handler));
}

void OAuthSocialLogin::start(const QStringList &permissions, bool rerequest, LoginHandler handler)
{
    // One login at a time: an earlier one the person left open counts as cancelled.
    if (pending)
        finish(LoginResult{true, {}, std::nullopt}, std::nullopt);
    // Set before the checks below, so that their failures reach this handler through finish.
    pending = std::move(handler);
    requested = permissions;
    if (settings.clientId.isEmpty() || !settings.authorizeUrl.isValid() || !settings.tokenUrl.isValid()) {
        finish(std::nullopt, QStringLiteral("The social login is not configured"));
        return;
    }
    OAuth::Flows *module = flows();
    if (!module) {
        finish(std::nullopt, QStringLiteral("The social login's module is missing"));
        return;
    }
    const QByteArray verifier = makeCodeVerifier();
    OAuth::GrantRequest request{
        settings.authorizeUrl,  settings.tokenUrl, settings.clientId, permissions, rerequest, verifier,
        codeChallenge(verifier)};
    QString error;
    grant = module->grant(
        request,
        [this](const QUrl &url) {
            if (openBrowser)
                openBrowser(url);
        },
        [this](const OAuth::Answer &answer) {
            if (answer.kind == OAuth::Answer::Kind::denied) {
                finish(LoginResult{true, {}, std::nullopt}, std::nullopt);
                return;
            }
            if (answer.kind == OAuth::Answer::Kind::failed) {
                finish(std::nullopt, answer.error);
                return;
            }
            AccessToken token;
            token.tokenString = answer.token;
            // `granted_scopes` from the reply goes first; the answer's own scope serves only when
            // that key is absent.
            token.permissions = scopeSet(answer.extra.value(QStringLiteral("granted_scopes"), answer.scope).toString());
            bool ok = false;
            // A missing or non-numeric value leaves `ok` false; that and 0 both mean that no date
            // is known.
            const qint64 expiration = answer.extra.value(QStringLiteral("data_access_expiration_time")).toLongLong(&ok);
            if (ok && expiration > 0)
                token.dataAccessExpiration = QDateTime::fromSecsSinceEpoch(expiration, Qt::UTC);
            LoginResult result;
            // With `email` and `user_friends` requested but only `email` granted, `user_friends`
            // is declined and the login still succeeds.
            for (const QString &permission : std::as_const(requested))
                if (!token.permissions.contains(permission))
                    result.declinedPermissions.insert(permission);
            if (!token.tokenString.isEmpty()) {
                store(token);
                result.token = token;
            }
            finish(result, std::nullopt);
        },
        &error);
    if (!grant)
        finish(std::nullopt, error);
}

void OAuthSocialLogin::finish(const std::optional<LoginResult> &result, const std::optional<QString> &error)
{
    // The grant's answer is in hand, or no longer wanted.
    grant.reset();
    // Taken out before the call, so that a handler may start another login at once without its new
    // `pending` being cleared afterwards.
    LoginHandler handler = std::move(pending);
    pending = nullptr;
    if (handler)
        handler(result, error);
}

void OAuthSocialLogin::logOut()
{
    (void)Keychain::shared()->remove(settings.keychainAccount);
}

void OAuthSocialLogin::graphRequest(const QString &path, const QByteArray &method, std::function<void()> done)
{
    const auto token = currentAccessToken();
    QUrl url = settings.graphUrl;
    // A base path of `/v1` and a request for `me` give `/v1/me`.
    url.setPath(url.path() + QLatin1Char('/') + path);
    if (!token || !url.isValid()) {
        if (done)
            done();
        return;
    }
    OAuth::Flows *module = flows();
    if (!module) {
        if (done)
            done();
        return;
    }
    module->send(url, method, token->tokenString.toUtf8(), std::move(done));
}

} // namespace Platform
