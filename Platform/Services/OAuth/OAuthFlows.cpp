#include "Platform/Services/OAuth/OAuthFlows.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QtPlugin>

namespace Platform::OAuth {

namespace {

class FlowGrant final : public Grant {
public:
    explicit FlowGrant(QOAuth2AuthorizationCodeFlow *flow)
        : flow(flow)
    {
    }
    ~FlowGrant() override
    {
        // Its signals go with it: an abandoned grant answers nothing.
        flow->disconnect();
        flow->deleteLater();
    }

private:
    QOAuth2AuthorizationCodeFlow *flow;
};

class QtOAuthFlows final : public QObject, public Flows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_OAUTH_IID)
    Q_INTERFACES(Platform::OAuth::Flows)

public:
    std::unique_ptr<Grant> grant(const GrantRequest &request, std::function<void(const QUrl &)> openBrowser,
                                 std::function<void(const Answer &)> done, QString *error) override
    {
        auto *flow = new QOAuth2AuthorizationCodeFlow(&network);
        flow->setAuthorizationUrl(request.authorizeUrl);
        flow->setAccessTokenUrl(request.tokenUrl);
        flow->setClientIdentifier(request.clientId);
        flow->setScope(request.scope.join(QLatin1Char(' ')));
        auto *replies = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow);
        if (!replies->isListening()) {
            delete flow;
            if (error)
                *error = QStringLiteral("No loopback port for the login's answer");
            return nullptr;
        }
        flow->setReplyHandler(replies);
        flow->setModifyParametersFunction(
            [verifier = request.verifier, challenge = request.challenge,
             rerequest = request.rerequest](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
                if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                    parameters->replace(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
                    parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                    if (rerequest)
                        parameters->replace(QStringLiteral("auth_type"), QStringLiteral("rerequest"));
                } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                    parameters->replace(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
                }
            });
        // One answer per grant, whichever signal comes first.
        auto answer = std::make_shared<std::function<void(const Answer &)>>(std::move(done));
        auto once = [answer](const Answer &a) {
            if (auto then = std::exchange(*answer, nullptr))
                then(a);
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
        return std::make_unique<FlowGrant>(flow);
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
