#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// HTTP runs on libcurl, which lives in a module of its own, loaded on the first request: curl and the libraries it
// brings (TLS, HTTP/2, the resolver) then cost nothing to a start that sends nothing before its window has painted.
// The module is a Qt plug-in whose object offers Factory; everything here is inline and reports through callbacks, so
// that the module needs no symbol of the program.
namespace Platform::Http {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

struct Request {
    QUrl url;
    // Any method but GET and HEAD goes out once: when the connection closes before the answer, the request fails
    // instead of being sent again, as the server may have acted on it.
    QByteArray method = "GET";
    // A request that only reads, whatever its method, may go again like a GET: a kept-alive connection the server
    // closed just as the request went out then costs no failure.
    bool onlyReads = false;
    // Sent as they are, in this order; an empty value is sent as an empty header.
    Headers headers;
    std::optional<QByteArray> body;
    // Gives up when nothing moves for this long; 0 waits for as long as the connection lasts.
    int transferTimeoutMilliseconds = 0;
    // Never answered from a cache.
    bool alwaysNetwork = false;
    // Follows a redirect only to the same scheme, host and port; any other redirect fails the request.
    bool sameOriginRedirectsOnly = false;
};

// Why a reply carries no HTTP answer.
enum class Failure { none, cannotConnect, timedOut, cancelled, other };

struct Reply {
    // The HTTP status; 0 when no answer came, or one cut short (see failure).
    int statusCode = 0;
    // Where the answer came from, after redirects.
    QUrl url;
    Headers headers;
    // The whole body, unless the request streams it (Events::received).
    QByteArray body;
    Failure failure = Failure::none;
    // The transport's own error number (0 for none); an HTTP error status is none.
    int error = 0;
};

// Called on the thread that sent the request. Unset callbacks are not called.
struct Events {
    // Once, before the first byte of the body (or before finished, for an answer without one): the final answer's
    // status and headers, after redirects.
    std::function<void(int statusCode, const Headers &headers)> responded;
    // Streams the body as it arrives instead of keeping it for the reply.
    std::function<void(const QByteArray &chunk)> received;
    // Once, at the end: answered, failed or aborted.
    std::function<void(const Reply &reply)> finished;
};

// A request under way. Destroying it drops the request without a word; abort() ends it with Failure::cancelled.
class Call {
public:
    virtual ~Call() = default;
    virtual void abort() = 0;
    // From the moment this returns nothing of the request is written any more: one that has not gone out (it waits for
    // a connection, or for the session's thread) ends with Failure::cancelled, and one already sent goes on to its
    // answer, but is not sent again.
    virtual void abortUnlessSent() = 0;
};

// Requests of one session share their connections; a session belongs to the thread that made it.
class Session {
public:
    virtual ~Session() = default;
    virtual std::unique_ptr<Call> send(const Request &request, Events events) = 0;
};

// The module's one object offers it, and lives as long as the program.
class Factory {
public:
    virtual ~Factory() = default;
    // Redirects are followed unless they lead from https to http.
    virtual std::unique_ptr<Session> makeSession() = 0;
};

} // namespace Platform::Http

#define PLATFORM_HTTP_FACTORY_IID "platform.Http.Factory/1"
Q_DECLARE_INTERFACE(Platform::Http::Factory, PLATFORM_HTTP_FACTORY_IID)
