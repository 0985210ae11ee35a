#include "Platform/Services/OAuthSocialLogin.h"

#include "Platform/Foundation/Keychain.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace Platform {

namespace {

QSet<QString> scopeSet(const QString &scope)
{
    QSet<QString> out;
    for (const QString &part : scope.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts))
        out.insert(part);
    return out;
}

} // namespace

OAuthSocialLogin::OAuthSocialLogin(Settings settings, std::function<void(const QUrl &)> openBrowser)
    : settings(std::move(settings))
    , openBrowser(std::move(openBrowser))
    , network(std::make_unique<QNetworkAccessManager>())
{
    // The flow's own debug output would carry the codes and tokens it handles.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.networkauth*.debug=false"));
}

OAuthSocialLogin::~OAuthSocialLogin()
{
    delete flow;
}

QByteArray OAuthSocialLogin::makeCodeVerifier()
{
    QByteArray random(48, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(random.data()),
                                         reinterpret_cast<quint32 *>(random.data() + random.size()));
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray OAuthSocialLogin::codeChallenge(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<SocialLogin::AccessToken> OAuthSocialLogin::currentAccessToken() const
{
    const auto stored = Keychain::shared()->get(settings.keychainAccount);
    if (!stored)
        return std::nullopt;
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
    const auto token = currentAccessToken();
    start(token ? QStringList(token->permissions.begin(), token->permissions.end()) : QStringList(), true,
          std::move(handler));
}

void OAuthSocialLogin::start(const QStringList &permissions, bool rerequest, LoginHandler handler)
{
    // One login at a time: an earlier one the person left open counts as cancelled.
    if (pending)
        finish(LoginResult{true, {}, std::nullopt}, std::nullopt);
    pending = std::move(handler);
    requested = permissions;
    if (settings.clientId.isEmpty() || !settings.authorizeUrl.isValid() || !settings.tokenUrl.isValid()) {
        finish(std::nullopt, QStringLiteral("The social login is not configured"));
        return;
    }
    flow = new QOAuth2AuthorizationCodeFlow(network.get());
    flow->setAuthorizationUrl(settings.authorizeUrl);
    flow->setAccessTokenUrl(settings.tokenUrl);
    flow->setClientIdentifier(settings.clientId);
    flow->setScope(permissions.join(QLatin1Char(' ')));
    auto *replies = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow);
    if (!replies->isListening()) {
        finish(std::nullopt, QStringLiteral("No loopback port for the login's answer"));
        return;
    }
    flow->setReplyHandler(replies);
    const QByteArray verifier = makeCodeVerifier();
    const QByteArray challenge = codeChallenge(verifier);
    flow->setModifyParametersFunction(
        [verifier, challenge, rerequest](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
                parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                if (rerequest)
                    parameters->replace(QStringLiteral("auth_type"), QStringLiteral("rerequest"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
            }
        });
    QOAuth2AuthorizationCodeFlow *current = flow;
    QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, flow, [this](const QUrl &url) {
        if (openBrowser)
            openBrowser(url);
    });
    QObject::connect(flow, &QAbstractOAuth::granted, flow, [this, current] {
        if (current != flow)
            return;
        const QVariantMap extra = flow->extraTokens();
        AccessToken token;
        token.tokenString = flow->token();
        const QString granted = extra.value(QStringLiteral("granted_scopes"), flow->scope()).toString();
        token.permissions = scopeSet(granted);
        bool ok = false;
        const qint64 expiration = extra.value(QStringLiteral("data_access_expiration_time")).toLongLong(&ok);
        if (ok && expiration > 0)
            token.dataAccessExpiration = QDateTime::fromSecsSinceEpoch(expiration, Qt::UTC);
        LoginResult result;
        for (const QString &permission : std::as_const(requested))
            if (!token.permissions.contains(permission))
                result.declinedPermissions.insert(permission);
        if (!token.tokenString.isEmpty()) {
            store(token);
            result.token = token;
        }
        finish(result, std::nullopt);
    });
    QObject::connect(flow, &QAbstractOAuth2::error, flow,
                     [this, current](const QString &error, const QString &, const QUrl &) {
                         if (current != flow)
                             return;
                         // The person said no in the network's page.
                         if (error == QLatin1String("access_denied"))
                             finish(LoginResult{true, {}, std::nullopt}, std::nullopt);
                         else
                             finish(std::nullopt, QStringLiteral("The network refused the login: ") + error);
                     });
    QObject::connect(flow, &QAbstractOAuth::requestFailed, flow, [this, current](QAbstractOAuth::Error) {
        if (current == flow)
            finish(std::nullopt, QStringLiteral("The login's token request failed"));
    });
    flow->grant();
}

void OAuthSocialLogin::finish(const std::optional<LoginResult> &result, const std::optional<QString> &error)
{
    if (flow) {
        flow->deleteLater();
        flow = nullptr;
    }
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
    url.setPath(url.path() + QLatin1Char('/') + path);
    if (!token || !url.isValid()) {
        if (done)
            done();
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token->tokenString.toUtf8());
    QNetworkReply *reply = network->sendCustomRequest(request, method);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (done)
            done();
    });
}

} // namespace Platform
