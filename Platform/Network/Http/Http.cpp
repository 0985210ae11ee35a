#include "Platform/Network/Http/Http.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>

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
    // The connection closed before the answer, and the request may not go again (OneShotBody).
    case QNetworkReply::ContentReSendError:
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
// A redirect that could not be followed is no answer either.
bool cutShort(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
           || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure
           || error == QNetworkReply::ContentReSendError;
}

// A GET or a HEAD only reads and may go again; any other method may have changed something at the server.
bool mayGoAgain(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

// A body that is read once and never rewound. When a connection closes before any byte of the answer, Qt sends the
// request again by itself on a fresh one whenever it can rewind the body, so the backend could take a post or a
// comment twice while the caller hears of one answer. With this body the lost answer surfaces as a failure instead,
// and the caller checks what became of the request before sending it again.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data)
        : data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return data.size() - offset; }

protected:
    qint64 readData(char *out, qint64 most) override
    {
        if (offset >= data.size())
            return -1;
        const qint64 count = std::min(most, qint64(data.size()) - offset);
        std::memcpy(out, data.constData() + offset, size_t(count));
        offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data;
    qint64 offset = 0;
};

// Sends the request once more, to the address a redirect gave.
using SendTo = std::function<QNetworkReply *(const QUrl &)>;

// As many redirects as Qt follows for one request.
constexpr int redirectsFollowed = 50;

class QtCall final : public Call {
public:
    // sendTo is set for a request whose body goes once (OneShotBody).
    QtCall(QNetworkReply *reply, Events events, SendTo sendTo = {})
        : events(std::move(events))
        , sendTo(std::move(sendTo))
    {
        attach(reply);
    }

    ~QtCall() override
    {
        *alive = false;
        detach();
    }

    void abort() override
    {
        abortedByCaller = true;
        if (reply && reply->isRunning())
            reply->abort();
    }

private:
    void attach(QNetworkReply *next)
    {
        reply = next;
        if (events.received)
            connections[0] = QObject::connect(next, &QNetworkReply::readyRead, next, [this] { deliverData(); });
        connections[1] = QObject::connect(next, &QNetworkReply::finished, next, [this] { onFinished(); });
    }

    void detach()
    {
        for (const auto &connection : connections)
            QObject::disconnect(connection);
        if (QNetworkReply *under = reply.data()) {
            if (under->isRunning())
                under->abort();
            under->deleteLater();
        }
        reply = nullptr;
    }

    // Qt follows a 307 or 308 only when it can rewind the body, which a body that goes once cannot. The server has
    // not acted on the request and asks for it at another address, so it goes there with a fresh copy. Qt has
    // checked the redirect against the session's rules by then.
    std::optional<QUrl> redirectToFollow() const
    {
        if (!sendTo || redirectsLeft <= 0 || reply->error() != QNetworkReply::ContentReSendError)
            return std::nullopt;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 307 && status != 308)
            return std::nullopt;
        const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"));
        if (!location.isValid() || location.isEmpty())
            return std::nullopt;
        return reply->url().resolved(location);
    }

    // The callbacks may destroy this call: nothing of it is touched after one returns unless it still lives.
    bool deliverData()
    {
        if (!reply || !events.received || reply->bytesAvailable() <= 0 || redirectToFollow())
            return true;
        const auto living = alive;
        if (!tellResponded())
            return false;
        const auto received = events.received;
        received(reply->readAll());
        return *living;
    }

    // The callback may destroy this call: false once it has.
    bool tellResponded()
    {
        if (respondedTold || !events.responded)
            return true;
        respondedTold = true;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() <= 0)
            return true;
        Headers headers;
        for (const auto &pair : reply->rawHeaderPairs())
            headers.append(pair);
        const auto living = alive;
        const auto responded = events.responded;
        responded(status.toInt(), headers);
        return *living;
    }

    void onFinished()
    {
        if (!reply || done)
            return;
        if (const auto target = redirectToFollow()) {
            --redirectsLeft;
            detach();
            attach(sendTo(*target));
            return;
        }
        done = true;
        if ((!cutShort(reply->error()) && !tellResponded()) || !deliverData())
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
        // Qt ends a request whose transfer time-out has passed as if it had been cancelled.
        if (out.failure == Failure::cancelled && !abortedByCaller)
            out.failure = Failure::timedOut;
        if (const auto finished = events.finished)
            finished(out);
    }

    QPointer<QNetworkReply> reply;
    Events events;
    SendTo sendTo;
    int redirectsLeft = redirectsFollowed;
    QMetaObject::Connection connections[2];
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool done = false;
    bool abortedByCaller = false;
    bool respondedTold = false;
};

// The session's manager and its calls live on a thread of their own. Qt pulls a request's body through the thread
// that owns its manager before anything reaches the wire, so a manager on the window's thread held every post back
// while that thread painted or built a screen (10-30 ms when a call was placed). The callbacks still run on the
// thread that made the session, in the order the manager raised them.
class Network final : public QObject {
public:
    Network()
        : manager(new QNetworkAccessManager(this))
    {
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    QNetworkAccessManager *const manager;
    // The calls under way, by their link (network thread only).
    std::map<const void *, std::unique_ptr<QtCall>> calls;
};

// The session's thread, shared by the session and its calls; the last of them to go stops it.
struct Worker {
    Worker()
        : network(new Network)
    {
        thread.setObjectName(QStringLiteral("http"));
        network->moveToThread(&thread);
        thread.start();
    }
    ~Worker()
    {
        // The calls and the manager go on their own thread, and the thread with them.
        QMetaObject::invokeMethod(
            network, [network = network] { delete network; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    // Lives on the thread that made the session; the callbacks are run through it.
    QObject caller;
    QThread thread;
    Network *const network;
};

// What the caller's call and the network thread share. `gone` is set on the caller's thread and read on both.
struct Link {
    std::atomic<bool> gone{false};
    Events events;
};

class ThreadCall final : public Call {
public:
    ThreadCall(std::shared_ptr<Link> link, std::shared_ptr<Worker> worker)
        : link(std::move(link))
        , worker(std::move(worker))
    {
    }

    // Dropped without a word: nothing more reaches the caller, and the request ends on the network thread.
    ~ThreadCall() override
    {
        link->gone = true;
        Network *network = worker->network;
        QMetaObject::invokeMethod(
            network, [network, key = static_cast<const void *>(link.get())] { network->calls.erase(key); },
            Qt::QueuedConnection);
    }

    void abort() override
    {
        Network *network = worker->network;
        QMetaObject::invokeMethod(
            network,
            [network, key = static_cast<const void *>(link.get())] {
                if (const auto found = network->calls.find(key); found != network->calls.end())
                    found->second->abort();
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Link> link;
    std::shared_ptr<Worker> worker;
};

class QtSession final : public Session {
public:
    std::unique_ptr<Call> send(const Request &request, Events events) override
    {
        auto link = std::make_shared<Link>();
        link->events = std::move(events);
        // Each callback goes to the caller's thread; one that comes after the caller dropped its call is not run.
        Events relayed;
        QObject *home = &worker->caller;
        if (link->events.responded)
            relayed.responded = [home, link](int status, const Headers &headers) {
                toCaller(home, [link, status, headers] {
                    if (!link->gone)
                        link->events.responded(status, headers);
                });
            };
        if (link->events.received)
            relayed.received = [home, link](const QByteArray &chunk) {
                toCaller(home, [link, chunk] {
                    if (!link->gone)
                        link->events.received(chunk);
                });
            };
        relayed.finished = [home, link](const Reply &reply) {
            toCaller(home, [link, reply] {
                if (!link->gone && link->events.finished)
                    link->events.finished(reply);
            });
        };
        Network *network = worker->network;
        QMetaObject::invokeMethod(
            network,
            [network, key = static_cast<const void *>(link.get()), request, relayed = std::move(relayed)] {
                network->calls[key] = start(*network->manager, request, relayed);
            },
            Qt::QueuedConnection);
        return std::make_unique<ThreadCall>(std::move(link), worker);
    }

private:
    // The relays run on the network thread while the worker is there, and with it its caller object.
    static void toCaller(QObject *home, std::function<void()> work)
    {
        QMetaObject::invokeMethod(home, std::move(work), Qt::QueuedConnection);
    }

    // On the network thread.
    static std::unique_ptr<QtCall> start(QNetworkAccessManager &manager, const Request &request, Events events)
    {
        QNetworkRequest outgoing(request.url);
        for (const auto &[name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        outgoing.setTransferTimeout(request.transferTimeoutMilliseconds);
        if (request.alwaysNetwork)
            outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (request.sameOriginRedirectsOnly)
            outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        if (!request.onlyReads && !mayGoAgain(request.method)) {
            // Streamed as it is: a buffered copy is one Qt could rewind.
            outgoing.setHeader(QNetworkRequest::ContentLengthHeader,
                               qsizetype(request.body.value_or(QByteArray()).size()));
            outgoing.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            SendTo sendTo = [manager = &manager, outgoing, method = request.method,
                             data = request.body.value_or(QByteArray())](const QUrl &url) {
                QNetworkRequest to = outgoing;
                to.setUrl(url);
                auto *body = new OneShotBody(data);
                QNetworkReply *reply = manager->sendCustomRequest(to, method, body);
                body->setParent(reply);
                return reply;
            };
            QNetworkReply *reply = sendTo(request.url);
            return std::make_unique<QtCall>(reply, std::move(events), std::move(sendTo));
        }
        QNetworkReply *reply = nullptr;
        if (request.body)
            reply = manager.sendCustomRequest(outgoing, request.method, *request.body);
        else if (request.method == "GET")
            reply = manager.get(outgoing);
        else
            reply = manager.sendCustomRequest(outgoing, request.method);
        return std::make_unique<QtCall>(reply, std::move(events));
    }

    const std::shared_ptr<Worker> worker = std::make_shared<Worker>();
};

} // namespace

// The module's object, made by Qt's plug-in loader.
class QtFactory final : public QObject, public Factory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_HTTP_FACTORY_IID)
    Q_INTERFACES(Platform::Http::Factory)
public:
    std::unique_ptr<Session> makeSession() override { return std::make_unique<QtSession>(); }
};

} // namespace Platform::Http

#include "Http.moc"
