#include "Platform/Services/OAuth/OAuthFlows.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtPlugin>

namespace Platform::OAuth {

namespace {

// Form fields as application/x-www-form-urlencoded, each value encoded once: a code holding "/", "+" or "=" reaches
// the network as it gave it.
QByteArray formEncoded(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// A token reply that names its error by one of the standard codes; other text from the network stays out of the
// logs.
QString refusalOf(const QJsonObject &reply)
{
    static const QRegularExpression code(QStringLiteral("^[a-z_]{1,40}$"));
    const QString error = reply.value(QStringLiteral("error")).toString();
    return code.match(error).hasMatch() ? error : QString();
}

// One grant's work: the loopback listener for the network's redirect and then the token request. Everything it
// starts is its own, so that abandoning it stops all of it and nothing answers afterwards.
class Flow final : public QObject {
public:
    Flow(QNetworkAccessManager &network, const GrantRequest &request, std::function<void(const Answer &)> done)
        : network(network)
        , request(request)
        , done(std::move(done))
        , listener(new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, this))
    {
        QByteArray random(24, Qt::Uninitialized);
        QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(random.data()),
                                             reinterpret_cast<quint32 *>(random.data() + random.size()));
        state = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        connect(listener, &QAbstractOAuthReplyHandler::callbackReceived, this, &Flow::redirected);
    }

    // The answer is no longer wanted: a token request on its way is stopped before its reply can come. The flow goes
    // later, as this may run from inside its own listener or reply.
    void abandon()
    {
        done = nullptr;
        if (QNetworkReply *running = std::exchange(reply, nullptr)) {
            running->disconnect(this);
            running->abort();
            running->deleteLater();
        }
        deleteLater();
    }

    bool isListening() const { return listener->isListening(); }

    QUrl authorizationUrl() const
    {
        QList<std::pair<QString, QString>> fields{
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("client_id"), request.clientId},
            {QStringLiteral("redirect_uri"), listener->callback()},
            {QStringLiteral("scope"), request.scope.join(QLatin1Char(' '))},
            {QStringLiteral("state"), state},
            {QStringLiteral("code_challenge"), QString::fromLatin1(request.challenge)},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
        if (request.rerequest)
            fields.append({QStringLiteral("auth_type"), QStringLiteral("rerequest")});
        QUrl url = request.authorizeUrl;
        const QString query = url.query(QUrl::FullyEncoded);
        url.setQuery((query.isEmpty() ? QString() : query + QLatin1Char('&'))
                         + QString::fromLatin1(formEncoded(fields)),
                     QUrl::StrictMode);
        return url;
    }

private:
    void answer(const Answer &a)
    {
        if (auto then = std::exchange(done, nullptr))
            then(a);
    }

    void redirected(const QVariantMap &values)
    {
        // The listener hands the values over with the delimiters still encoded; decoded here, once.
        const auto value = [&values](const char *name) {
            return QUrl::fromPercentEncoding(values.value(QLatin1String(name)).toString().toUtf8());
        };
        // Only the redirect of this grant counts, once; anything else that reaches the port is not the network.
        if (reply || !done || value("state") != state)
            return;
        const QString error = value("error");
        if (!error.isEmpty()) {
            Answer a;
            // The person said no in the network's page.
            a.kind = error == QLatin1String("access_denied") ? Answer::Kind::denied : Answer::Kind::failed;
            a.error = QStringLiteral("The network refused the login: ") + error;
            answer(a);
            return;
        }
        const QString code = value("code");
        if (code.isEmpty())
            return;
        QNetworkRequest post(request.tokenUrl);
        post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        post.setRawHeader("Accept", "application/json");
        // A network that never answers still ends the login.
        post.setTransferTimeout(tokenTimeoutMilliseconds);
        reply =
            network.post(post, formEncoded({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                            {QStringLiteral("code"), code},
                                            {QStringLiteral("redirect_uri"), listener->callback()},
                                            {QStringLiteral("client_id"), request.clientId},
                                            {QStringLiteral("code_verifier"), QString::fromLatin1(request.verifier)}}));
        connect(reply, &QNetworkReply::finished, this, &Flow::tokenReplied);
    }

    void tokenReplied()
    {
        QNetworkReply *finished = std::exchange(reply, nullptr);
        finished->deleteLater();
        const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject json = QJsonDocument::fromJson(finished->readAll()).object();
        const QString token = json.value(QStringLiteral("access_token")).toString();
        if (finished->error() == QNetworkReply::NoError && status / 100 == 2 && !token.isEmpty()) {
            Answer a;
            a.kind = Answer::Kind::granted;
            a.token = token;
            a.scope = json.value(QStringLiteral("scope")).toString();
            a.extra = json.toVariantMap();
            a.extra.remove(QStringLiteral("access_token"));
            answer(a);
            return;
        }
        Answer a;
        a.error = QStringLiteral("The login's token request failed");
        if (status)
            a.error += QStringLiteral(" with HTTP status %1").arg(status);
        else if (finished->error() != QNetworkReply::NoError)
            a.error += QStringLiteral(": ") + finished->errorString();
        if (const QString refusal = refusalOf(json); !refusal.isEmpty())
            a.error += QStringLiteral(" (") + refusal + QLatin1Char(')');
        else if (finished->error() == QNetworkReply::NoError && status / 100 == 2)
            a.error += QStringLiteral(": the reply holds no token");
        answer(a);
    }

    static constexpr int tokenTimeoutMilliseconds = 30000;

    QNetworkAccessManager &network;
    const GrantRequest request;
    std::function<void(const Answer &)> done;
    QOAuthHttpServerReplyHandler *listener;
    QString state;
    QNetworkReply *reply = nullptr;
};

class FlowGrant final : public Grant {
public:
    explicit FlowGrant(Flow *flow)
        : flow(flow)
    {
    }
    ~FlowGrant() override { flow->abandon(); }

private:
    Flow *flow;
};

class QtOAuthFlows final : public QObject, public Flows {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_OAUTH_IID)
    Q_INTERFACES(Platform::OAuth::Flows)

public:
    std::unique_ptr<Grant> grant(const GrantRequest &request, std::function<void(const QUrl &)> openBrowser,
                                 std::function<void(const Answer &)> done, QString *error) override
    {
        auto *flow = new Flow(network, request, std::move(done));
        if (!flow->isListening()) {
            delete flow;
            if (error)
                *error = QStringLiteral("No loopback port for the login's answer");
            return nullptr;
        }
        auto grant = std::make_unique<FlowGrant>(flow);
        if (openBrowser)
            openBrowser(flow->authorizationUrl());
        return grant;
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
