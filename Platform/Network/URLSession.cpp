#include "Platform/Network/URLSession.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Platform/Network/HttpModule.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <set>

namespace Platform {

namespace {

std::unique_ptr<Http::Session> &sessionInstance()
{
    static std::unique_ptr<Http::Session> instance;
    return instance;
}

// One session for the process, living on the main thread; null when the HTTP module cannot be loaded. It goes before
// the application does, with the requests still under way (releaseRequestsUnderWay).
Http::Session *httpSession()
{
    std::unique_ptr<Http::Session> &instance = sessionInstance();
    if (!instance) {
        Http::Factory *factory = httpModule();
        if (!factory)
            return nullptr;
        instance = factory->makeSession();
        static std::once_flag atExit;
        std::call_once(atExit, [] { qAddPostRoutine(releaseRequestsUnderWay); });
    }
    return instance.get();
}

std::atomic<quint64> nextTaskIdentifier{1};

RequestError::Transport transportKind(Http::Failure failure)
{
    switch (failure) {
    case Http::Failure::cannotConnect:
        return RequestError::Transport::cannotConnect;
    case Http::Failure::timedOut:
        return RequestError::Transport::timedOut;
    case Http::Failure::cancelled:
        return RequestError::Transport::cancelled;
    default:
        return RequestError::Transport::other;
    }
}

class NetworkTask;

// The tasks whose reply is under way, owned here until it ends (main thread only).
std::set<std::shared_ptr<NetworkTask>> &tasksUnderWay()
{
    static std::set<std::shared_ptr<NetworkTask>> tasks;
    return tasks;
}

class NetworkTask : public URLSessionTask, public std::enable_shared_from_this<NetworkTask> {
public:
    NetworkTask(std::weak_ptr<NetworkSession> session, URLRequest request, URLSession::DataCompletion completion,
                bool download)
        : session(std::move(session))
        , request(std::move(request))
        , completion(std::move(completion))
        , download(download)
        , identifier(nextTaskIdentifier++)
    {
    }

    // Starts at once on the main thread, so that the request is under way before the work already queued there (a
    // window's first paint) runs; elsewhere on a later turn of the main loop. Not before the program's window has
    // painted. No outcome is ever reported inside resume(): one known at once waits for a later turn.
    void resume() override
    {
        FirstPaint::whenPainted([self = shared_from_this()] {
            if (MainDispatch::isMainThread())
                self->start();
            else
                MainDispatch::async([self] { self->start(); });
        });
    }

    void cancel() override
    {
        MainDispatch::run([self = shared_from_this()] {
            if (self->finished)
                return;
            if (self->call) {
                self->abortReason = RequestError::Transport::cancelled;
                self->call->abort();
            } else {
                self->finish(Result<Response, RequestError>::failure(RequestError::transportFailure(
                    RequestError::Transport::cancelled, QStringLiteral("Cancelled before it started."))));
            }
        });
    }

    void cancelUnlessSent() override
    {
        MainDispatch::run([self = shared_from_this()] {
            if (self->finished)
                return;
            if (self->call)
                self->call->abortUnlessSent();
            else
                self->finish(Result<Response, RequestError>::failure(RequestError::transportFailure(
                    RequestError::Transport::cancelled, QStringLiteral("Cancelled before it started."))));
        });
    }

    // Ends the task without a word to anyone; its reply goes with the manager.
    void drop()
    {
        finished = true;
        completion = nullptr;
        call.reset();
    }

    const URLRequest &originalRequest() const override { return request; }
    quint64 taskIdentifier() const override { return identifier; }

private:
    void start()
    {
        if (started || finished)
            return;
        started = true;
        starting = true;
        const auto leaving = qScopeGuard([this] { starting = false; });
        if (!isAllowedURL(request.url)) {
            finish(Result<Response, RequestError>::failure(
                RequestError::transportFailure(RequestError::Transport::insecure,
                                               QStringLiteral("Refused to send to %1").arg(loggableURL(request.url)))));
            return;
        }
        Http::Session *http = httpSession();
        if (!http) {
            finish(Result<Response, RequestError>::failure(RequestError::transportFailure(
                RequestError::Transport::other, QStringLiteral("The network module could not be loaded."))));
            return;
        }
        Http::Request outgoing;
        outgoing.url = request.url;
        outgoing.method = methodName(request.method);
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
            // A null value would remove the header; an empty header is still sent.
            QByteArray value = it.value().toUtf8();
            if (value.isNull())
                value = QByteArray("");
            outgoing.headers.append({it.key().toUtf8(), value});
            // Redirects carry every header along, so one that leaves the origin (a captive portal, a misconfigured
            // proxy) would hand the credentials to another server.
            const QString name = it.key().toLower();
            if (name == QLatin1String("authorization") || name == QLatin1String("cookie")
                || name.startsWith(QLatin1String("x-auth")))
                outgoing.sameOriginRedirectsOnly = true;
        }
        if (request.hasBody)
            outgoing.body = request.body;
        outgoing.onlyReads = request.onlyReads;
        // The limit is on quiet time, not on the whole transfer: a large photo on a slow link that keeps moving
        // finishes, a connection that goes silent fails.
        outgoing.transferTimeoutMilliseconds = int(std::clamp<qint64>(request.timeoutInterval.count(), 0, INT_MAX));
        const std::weak_ptr<NetworkTask> weak = weak_from_this();
        Http::Events events;
        events.finished = [weak](const Http::Reply &reply) {
            if (const auto self = weak.lock())
                self->onFinished(reply);
        };
        tasksUnderWay().insert(shared_from_this());
        call = http->send(outgoing, std::move(events));
    }

    void onFinished(const Http::Reply &reply)
    {
        if (finished || !call)
            return;
        if (abortReason == RequestError::Transport::none && reply.statusCode > 0) {
            Response response;
            response.statusCode = reply.statusCode;
            response.data = reply.body;
            response.request = request;
            response.response.url = reply.url;
            response.response.statusCode = response.statusCode;
            for (const auto &pair : reply.headers)
                response.response.headers.append({pair.first, pair.second});
            finish(Result<Response, RequestError>::success(std::move(response)));
            return;
        }
        const RequestError::Transport kind =
            abortReason != RequestError::Transport::none ? abortReason : transportKind(reply.failure);
        const QString message = kind == RequestError::Transport::timedOut
                                    ? QStringLiteral("Nothing came for %1 ms").arg(request.timeoutInterval.count())
                                    : QStringLiteral("Network error %1").arg(reply.error);
        finish(Result<Response, RequestError>::failure(RequestError::transportFailure(kind, message)));
    }

    void finish(Result<Response, RequestError> result)
    {
        if (finished)
            return;
        if (starting) {
            MainDispatch::async(
                [self = shared_from_this(), result = std::move(result)]() mutable { self->finish(std::move(result)); });
            return;
        }
        finished = true;
        // The reply goes once its last signal has returned.
        call.reset();
        // Kept alive until this returns; the set lets go of it afterwards.
        const std::shared_ptr<NetworkTask> keep = shared_from_this();
        tasksUnderWay().erase(keep);
        if (!download) {
            if (completion)
                std::exchange(completion, nullptr)(std::move(result));
            return;
        }
        std::shared_ptr<NetworkSession> owner = session.lock();
        std::shared_ptr<URLSessionDelegate> delegate = owner ? owner->delegate() : nullptr;
        if (!delegate)
            return;
        if (result) {
            QTemporaryFile file;
            if (file.open() && file.write(result.value().data) == result.value().data.size() && file.flush()) {
                delegate->didFinishDownloading(*owner, *this, file.fileName(), result.value());
                delegate->didComplete(*owner, *this, std::nullopt);
            } else {
                delegate->didComplete(*owner, *this,
                                      RequestError::transportFailure(RequestError::Transport::other,
                                                                     QStringLiteral("Could not store the download.")));
            }
        } else {
            delegate->didComplete(*owner, *this, result.error());
        }
    }

    std::weak_ptr<NetworkSession> session;
    URLRequest request;
    URLSession::DataCompletion completion;
    bool download;
    quint64 identifier;
    std::unique_ptr<Http::Call> call;
    RequestError::Transport abortReason = RequestError::Transport::none;
    bool started = false;
    bool starting = false; // inside start(), where no outcome is reported
    bool finished = false;
};

} // namespace

void releaseRequestsUnderWay()
{
    const std::set<std::shared_ptr<NetworkTask>> tasks = std::exchange(tasksUnderWay(), {});
    for (const auto &task : tasks)
        task->drop();
    sessionInstance().reset();
    // The replies and the manager's helpers are freed by deferred deletion, and no event loop may come again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::shared_ptr<URLSession> URLSession::shared()
{
    static const std::shared_ptr<URLSession> instance = NetworkSession::make();
    return instance;
}

std::shared_ptr<NetworkSession> NetworkSession::make(std::weak_ptr<URLSessionDelegate> delegate)
{
    std::shared_ptr<NetworkSession> session(new NetworkSession());
    session->sessionDelegate = std::move(delegate);
    return session;
}

std::shared_ptr<URLSessionTask> NetworkSession::dataTask(const URLRequest &request, DataCompletion completion)
{
    return std::make_shared<NetworkTask>(weak_from_this(), request, std::move(completion), false);
}

std::shared_ptr<URLSessionTask> NetworkSession::downloadTask(const URLRequest &request)
{
    return std::make_shared<NetworkTask>(weak_from_this(), request, nullptr, true);
}

} // namespace Platform
