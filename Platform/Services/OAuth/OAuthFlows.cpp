#include "Platform/Services/OAuth/OAuthFlows.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPointer>
#include <QUrlQuery>
#include <QtPlugin>

namespace Platform::OAuth {

namespace {

// A token endpoint that never answers still ends the login.
constexpr int tokenTimeoutMilliseconds = 30000;

// What a token reply's body holds, read as JSON or else as a form, whatever its Content-Type says: endpoints label
// a JSON token as text or as a form, and reading it by its label would find no token.
QVariantMap tokenReplyFields(const QByteArray &body)
{
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject())
        return json.object().toVariantMap();
    if (json.isArray())
        return {};
    QVariantMap fields;
    for (const auto &[key, value] : QUrlQuery(QString::fromUtf8(body).trimmed()).queryItems(QUrl::FullyDecoded))
        fields.insert(key, value);
    return fields;
}

// The loopback listener for the network's redirect, which also reads the token reply. The flow it serves reports
// only a token reply that holds a token: a refusal (400 with invalid_grant), a server error, a body that is no token
// reply or a network that cannot be reached would leave the login waiting for good, so those end it here.
class ReplyHandler final : public QOAuthHttpServerReplyHandler {
public:
    explicit ReplyHandler(QObject *flow)
        : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow)
    {
    }

    std::function<void(const QString &)> failed;
    // Between the token request going out and its reply: the flow must live until the reply is read.
    bool awaitingToken = false;
    bool abandoned = false;

    void networkReplyFinished(QNetworkReply *reply) override
    {
        awaitingToken = false;
        if (abandoned) {
            // The grant was dropped while its token request was on its way; its flow goes now that nothing of it runs.
            parent()->deleteLater();
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariantMap fields = tokenReplyFields(reply->readAll());
        const QVariant token = fields.value(QStringLiteral("access_token"));
        const bool holdsToken = token.typeId() == QMetaType::QString && !token.toString().isEmpty();
        const bool succeeded = reply->error() == QNetworkReply::NoError && status / 100 == 2;
        if (succeeded && holdsToken && !fields.contains(QStringLiteral("error"))) {
            // Handed to the flow as read here, not by the label, which the flow's own reading trusts.
            emit tokensReceived(fields);
            return;
        }
        QString why = QStringLiteral("The login's token request failed");
        if (status / 100 != 2 && status)
            why += QStringLiteral(" with HTTP status %1").arg(status);
        else if (reply->error() != QNetworkReply::NoError)
            why += QStringLiteral(": ") + reply->errorString();
        else if (fields.contains(QStringLiteral("error")))
            why += QStringLiteral(": the network answered ") + fields.value(QStringLiteral("error")).toString();
        else
            why += QStringLiteral(": the reply holds no token");
        if (failed)
            failed(why);
    }
};

class FlowGrant final : public Grant {
public:
    FlowGrant(QOAuth2AuthorizationCodeFlow *flow, ReplyHandler *replies)
        : flow(flow)
        , replies(replies)
    {
    }
    ~FlowGrant() override
    {
        // Its signals go with it: an abandoned grant answers nothing, and no later redirect reaches it.
        flow->disconnect();
        replies->failed = nullptr;
        replies->abandoned = true;
        replies->close();
        // A token request on its way answers into the flow's reply handler, so the flow stays until that reply came.
        if (!replies->awaitingToken)
            flow->deleteLater();
    }

private:
    QOAuth2AuthorizationCodeFlow *flow;
    ReplyHandler *replies;
};

class QtOAuthFlows final : public QObject, public Flows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_OAUTH_IID)
    Q_INTERFACES(Platform::OAuth::Flows)

public:
    QtOAuthFlows() { network.setTransferTimeout(tokenTimeoutMilliseconds); }

    std::unique_ptr<Grant> grant(const GrantRequest &request, std::function<void(const QUrl &)> openBrowser,
                                 std::function<void(const Answer &)> done, QString *error) override
    {
        auto *flow = new QOAuth2AuthorizationCodeFlow(&network);
        flow->setAuthorizationUrl(request.authorizeUrl);
        flow->setAccessTokenUrl(request.tokenUrl);
        flow->setClientIdentifier(request.clientId);
        flow->setScope(request.scope.join(QLatin1Char(' ')));
        auto *replies = new ReplyHandler(flow);
        if (!replies->isListening()) {
            delete flow;
            if (error)
                *error = QStringLiteral("No loopback port for the login's answer");
            return nullptr;
        }
        flow->setReplyHandler(replies);
        flow->setModifyParametersFunction([verifier = request.verifier, challenge = request.challenge,
                                           rerequest = request.rerequest, replies = QPointer<ReplyHandler>(replies)](
                                              QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
                parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                if (rerequest)
                    parameters->replace(QStringLiteral("auth_type"), QStringLiteral("rerequest"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
                // The redirect hands the code over with its delimiters still percent-encoded, and the flow encodes
                // it again: a code holding "/", "+" or "=" would reach the network changed. It goes out as the
                // network gave it, encoded once.
                const QByteArray asGiven =
                    QUrl::fromPercentEncoding(parameters->value(QStringLiteral("code")).toByteArray()).toUtf8();
                parameters->replace(QStringLiteral("code"),
                                    QUrl::toPercentEncoding(QUrl::fromPercentEncoding(asGiven)));
                if (replies)
                    replies->awaitingToken = true;
            }
        });
        // One answer per grant, whichever comes first.
        auto answer = std::make_shared<std::function<void(const Answer &)>>(std::move(done));
        auto once = [answer](const Answer &a) {
            if (auto then = std::exchange(*answer, nullptr))
                then(a);
        };
        replies->failed = [once](const QString &why) {
            Answer a;
            a.error = why;
            once(a);
        };
        QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, flow,
                         [openBrowser = std::move(openBrowser)](const QUrl &url) {
                             if (openBrowser)
                                 openBrowser(url);
                         });
        QObject::connect(flow, &QAbstractOAuth::granted, flow, [flow, once] {
            Answer a;
            a.kind = Answer::Kind::granted;
            a.token = flow->token();
            a.scope = flow->scope();
            a.extra = flow->extraTokens();
            once(a);
        });
        QObject::connect(
            flow, &QAbstractOAuth2::error, flow, [once](const QString &error, const QString &, const QUrl &) {
                Answer a;
                // The person said no in the network's page.
                a.kind = error == QLatin1String("access_denied") ? Answer::Kind::denied : Answer::Kind::failed;
                a.error = QStringLiteral("The network refused the login: ") + error;
                once(a);
            });
        QObject::connect(flow, &QAbstractOAuth::requestFailed, flow, [once](QAbstractOAuth::Error) {
            Answer a;
            a.error = QStringLiteral("The login's token request failed");
            once(a);
        });
        flow->grant();
        return std::make_unique<FlowGrant>(flow, replies);
    }

    void send(const QUrl &url, const QByteArray &method, const QByteArray &bearer, std::function<void()> done) override
    {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + bearer);
        QNetworkReply *reply = network.sendCustomRequest(request, method);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            if (done)
                done();
        });
    }

private:
    QNetworkAccessManager network;
};

} // namespace

} // namespace Platform::OAuth

#include "OAuthFlows.moc"
