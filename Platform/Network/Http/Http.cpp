#include "Platform/Network/Http/Http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace Platform::Http {

namespace {

Failure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return Failure::none;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return Failure::cannotConnect;
    case QNetworkReply::TimeoutError:
        return Failure::timedOut;
    case QNetworkReply::OperationCanceledError:
        return Failure::cancelled;
    default:
        return Failure::other;
    }
}

// The connection failed after the status line came: the body is cut short, so the status is no answer. HTTP error
// statuses have numbers of their own (from 200 on, and the proxy's 407 among the 100s).
bool cutShort(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
           || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

class QtCall final : public Call {
public:
    QtCall(QNetworkReply *reply, Events events)
        : reply(reply)
        , events(std::move(events))
    {
        if (this->events.received)
            connections[0] = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { deliverData(); });
        connections[1] = QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onFinished(); });
    }

    ~QtCall() override
    {
        *alive = false;
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        if (QNetworkReply *under = reply.data()) {
            if (under->isRunning())
                under->abort();
            under->deleteLater();
        }
    }

    void abort() override
    {
        if (reply && reply->isRunning())
            reply->abort();
    }

private:
    // The callbacks may destroy this call: nothing of it is touched after one returns unless it still lives.
    bool deliverData()
    {
        if (!reply || !events.received || reply->bytesAvailable() <= 0)
            return true;
        const auto living = alive;
        const auto received = events.received;
        received(reply->readAll());
        return *living;
    }

    void onFinished()
    {
        if (!reply || done)
            return;
        done = true;
        if (!deliverData())
            return;
        Reply out;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        out.statusCode = status.isValid() && status.toInt() > 0 && !cutShort(reply->error()) ? status.toInt() : 0;
        out.url = reply->url();
        for (const auto &pair : reply->rawHeaderPairs())
            out.headers.append(pair);
        if (!events.received)
            out.body = reply->readAll();
        out.error = int(reply->error());
        out.failure = failureOf(reply->error());
        if (const auto finished = events.finished)
            finished(out);
    }

    QPointer<QNetworkReply> reply;
    Events events;
    QMetaObject::Connection connections[2];
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool done = false;
};

class QtSession final : public Session {
public:
    QtSession() { manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy); }

    std::unique_ptr<Call> send(const Request &request, Events events) override
    {
        QNetworkRequest outgoing(request.url);
        for (const auto &[name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        outgoing.setTransferTimeout(request.transferTimeoutMilliseconds);
        if (request.alwaysNetwork)
            outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (request.sameOriginRedirectsOnly)
            outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply *reply = nullptr;
        if (request.body)
            reply = manager.sendCustomRequest(outgoing, request.method, *request.body);
        else if (request.method == "GET")
            reply = manager.get(outgoing);
        else
            reply = manager.sendCustomRequest(outgoing, request.method);
        return std::make_unique<QtCall>(reply, std::move(events));
    }

private:
    QNetworkAccessManager manager;
};

class QtFactory final : public Factory {
public:
    std::unique_ptr<Session> makeSession() override { return std::make_unique<QtSession>(); }
};

} // namespace

} // namespace Platform::Http

extern "C" Q_DECL_EXPORT Platform::Http::Factory *talvikHttpFactory()
{
    static Platform::Http::QtFactory factory;
    return &factory;
}
