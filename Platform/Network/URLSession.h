#pragma once

#include "Platform/Network/RequestError.h"

#include <functional>
#include <memory>

namespace Platform {

// One transfer of a session. Created suspended; resume() starts it.
class URLSessionTask {
public:
    virtual ~URLSessionTask() = default;
    virtual void resume() = 0;
    // The task then completes with a cancelled transport failure, unless it has completed already.
    virtual void cancel() = 0;
    // The same for a task whose request has not gone out yet (not started, or waiting for a connection); one already
    // sent goes on to its end. Either way nothing of it is written from now on.
    virtual void cancelUnlessSent() = 0;
    virtual const URLRequest &originalRequest() const = 0;
    virtual quint64 taskIdentifier() const = 0;

    QString taskDescription;
};

class URLSession;

// Learns how the download tasks of a session end.
class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;
    // The body lies in a temporary file that is removed when this returns; move it to keep it.
    virtual void didFinishDownloading(URLSession &, URLSessionTask &, const QString & /*filePath*/, const Response &) {
    }
    // Runs last for every task, with the error when there was one.
    virtual void didComplete(URLSession &, URLSessionTask &, const std::optional<RequestError> &) { }
};

// Carries requests over HTTP. Tasks run on the main thread's event loop; completions run there too.
class URLSession {
public:
    using DataCompletion = std::function<void(Result<Response, RequestError>)>;

    virtual ~URLSession() = default;
    virtual std::shared_ptr<URLSessionTask> dataTask(const URLRequest &request, DataCompletion completion) = 0;
    // Reported to the session's delegate.
    virtual std::shared_ptr<URLSessionTask> downloadTask(const URLRequest &request) = 0;

    // The ordinary process-wide session, made on first use.
    static std::shared_ptr<URLSession> shared();
};

// Drops every request still under way: each is aborted without a word to its caller, and the network machinery is
// freed. Runs by itself when the application ends, so that requests nobody waits for (the session end, crash logs)
// go with it; a later request starts afresh.
void releaseRequestsUnderWay();

// A session over the HTTP module.
class NetworkSession : public URLSession, public std::enable_shared_from_this<NetworkSession> {
public:
    static std::shared_ptr<NetworkSession> make(std::weak_ptr<URLSessionDelegate> delegate = {});

    std::shared_ptr<URLSessionTask> dataTask(const URLRequest &request, DataCompletion completion) override;
    std::shared_ptr<URLSessionTask> downloadTask(const URLRequest &request) override;

    std::shared_ptr<URLSessionDelegate> delegate() const { return sessionDelegate.lock(); }

private:
    NetworkSession() = default;
    std::weak_ptr<URLSessionDelegate> sessionDelegate;
};

} // namespace Platform
