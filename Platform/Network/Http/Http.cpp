#include "Platform/Network/Http/Http.h"

#include "Platform/Network/CurlLoop.h"

#include <curl/curl.h>

#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

namespace Platform::Http {

namespace {

using Clock = std::chrono::steady_clock;

// As many redirects as one request follows.
constexpr int redirectsFollowed = 50;
// Connections kept to one server at a time; further requests to it wait for one.
constexpr long connectionsPerServer = 6;

// A GET or a HEAD only reads and may go again; any other method may have changed something at the server.
bool mayGoAgain(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return Failure::none;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    // The connection closed in the middle of the body.
    case CURLE_PARTIAL_FILE:
    // The connection closed before the answer, and the request may not go again (Transfer::oneShot).
    case CURLE_ABORTED_BY_CALLBACK:
        return Failure::cannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::timedOut;
    default:
        return Failure::other;
    }
}

// A connection that closed before any byte of the answer; a read may go again over a fresh one.
bool lostBeforeAnswer(CURLcode code)
{
    return code == CURLE_GOT_NOTHING || code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// What the caller's call and the session's thread share. `gone` and `noMoreWrites` are set on the caller's thread
// and read on both.
struct Link {
    std::atomic<bool> gone{false};
    // Nothing more of the request may be written (Call::abortUnlessSent).
    std::atomic<bool> noMoreWrites{false};
    Events events;
};

// One request on the session's thread: what goes out, and what has come back so far. Its curl handle points back
// at it.
struct Transfer {
    std::shared_ptr<Link> link;
    // The session's object on the caller's thread.
    QObject *home = nullptr;
    Request request;
    // Where the request goes now and how, after the redirects followed so far.
    QUrl url;
    QByteArray method;
    std::optional<QByteArray> body;
    // A request that may have changed something goes out once: when the connection closes before the answer, it
    // fails instead of going again, as the server may have acted on it, and the caller checks what became of it.
    bool oneShot = false;
    int sends = 0;
    int redirectsLeft = redirectsFollowed;
    int freshTries = 0;
    // Some of the request has been written, over this connection or an earlier one.
    bool written = false;
    // A write was stopped because nothing more may be written.
    bool withheld = false;

    CURL *easy = nullptr;
    curl_slist *headers = nullptr;

    int status = 0;
    Headers answerHeaders;
    bool headersDone = false;
    // The answer is a redirect that is not passed on; its body is dropped.
    bool redirecting = false;
    bool respondedTold = false;
    QByteArray answer;

    Clock::time_point lastMoved = Clock::now();
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;

    std::optional<Clock::time_point> deadline() const
    {
        if (request.transferTimeoutMilliseconds <= 0)
            return std::nullopt;
        return lastMoved + std::chrono::milliseconds(request.transferTimeoutMilliseconds);
    }
};

// One thread drives every transfer of a session through libcurl: a request goes onto the wire from the thread that
// wakes for it, and its answer is read there, with no other thread in between. Posts held back while the caller's
// thread paints or builds a screen would otherwise wait for it. The callbacks run on the thread that made the session,
// in the order the transfer raised them.
class Line {
public:
    // Runs on the line's thread, after everything posted before it.
    void post(std::function<void(Line &)> work)
    {
        thread.post([this, work = std::move(work)] { work(*this); });
    }

    // The line's thread from here on.

    void start(const std::shared_ptr<Transfer> &transfer)
    {
        transfers[transfer->link.get()] = transfer;
        launch(*transfer);
    }

    // Ends the transfer as cancelled, unless it has ended.
    void abort(const Link *key)
    {
        const auto found = transfers.find(key);
        if (found == transfers.end())
            return;
        const std::shared_ptr<Transfer> transfer = found->second;
        Reply out;
        out.url = transfer->url;
        out.failure = Failure::cancelled;
        out.error = int(CURLE_ABORTED_BY_CALLBACK);
        finish(*transfer, out);
    }

    // Ends the transfer as cancelled unless some of it has been written (see Call::abortUnlessSent).
    void abortUnlessSent(const Link *key)
    {
        const auto found = transfers.find(key);
        if (found != transfers.end() && !found->second->written)
            abort(key);
    }

    // Ends the transfer without a word.
    void drop(const Link *key)
    {
        const auto found = transfers.find(key);
        if (found == transfers.end())
            return;
        release(*found->second);
        transfers.erase(found);
    }

    // Lives on the thread that made the session; the callbacks are run through it.
    QObject home;

private:
    // Ends the transfers that have been quiet for longer than they allow; returns how long until the next may.
    std::chrono::milliseconds endQuietTransfers()
    {
        const auto now = Clock::now();
        Clock::time_point wake = now + std::chrono::seconds(1);
        std::vector<std::shared_ptr<Transfer>> quiet;
        for (const auto &[key, transfer] : transfers)
            if (const auto deadline = transfer->deadline()) {
                if (*deadline <= now)
                    quiet.push_back(transfer);
                else
                    wake = std::min(wake, *deadline);
            }
        for (const auto &transfer : quiet) {
            Reply out;
            out.url = transfer->url;
            out.failure = Failure::timedOut;
            out.error = int(CURLE_OPERATION_TIMEDOUT);
            finish(*transfer, out);
        }
        return std::max(std::chrono::ceil<std::chrono::milliseconds>(wake - now), std::chrono::milliseconds(1));
    }

    // Whatever is still under way is cut.
    void releaseAll()
    {
        for (auto &[key, transfer] : transfers)
            release(*transfer);
        transfers.clear();
    }

    // Sends the transfer's request as it stands (again, after a redirect or over a fresh connection).
    void launch(Transfer &t)
    {
        if (!t.easy)
            t.easy = curl_easy_init();
        else
            curl_easy_reset(t.easy);
        curl_slist_free_all(std::exchange(t.headers, nullptr));
        t.status = 0;
        t.answerHeaders.clear();
        t.headersDone = false;
        t.redirecting = false;
        t.answer.clear();
        t.sends = 0;
        t.uploaded = 0;
        t.downloaded = 0;
        t.lastMoved = Clock::now();

        CURL *easy = t.easy;
        const QByteArray url = t.url.toEncoded();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Requests go straight to the server, whatever the environment says about proxies.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onSending);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
        if (t.freshTries > 0)
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);

        for (const auto &[name, value] : t.request.headers)
            // "Name;" is curl's way to send a header with an empty value.
            t.headers = curl_slist_append(t.headers, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
        // A large body goes at once instead of after a wait for the server's leave.
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

        if (t.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (t.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (!t.body && !t.oneShot && t.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.constData());
        } else {
            const QByteArray &data = *(t.body ? &*t.body : &emptyBody());
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            if (t.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.constData());
            // Given whole, a small body goes out with the headers in one piece.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(data.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data.constData());
        }
        curl_multi_add_handle(thread.multi(), easy);
    }

    static const QByteArray &emptyBody()
    {
        static const QByteArray empty("");
        return empty;
    }

    static Transfer &of(void *data) { return *static_cast<Transfer *>(data); }

    static size_t onHeader(char *data, size_t size, size_t count, void *target)
    {
        Transfer &t = of(target);
        const size_t bytes = size * count;
        t.lastMoved = Clock::now();
        const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
        if (line.startsWith("HTTP/")) {
            t.status = line.split(' ').value(1).toInt();
            t.answerHeaders.clear();
            t.headersDone = false;
            return bytes;
        }
        if (t.headersDone)
            return bytes; // trailers
        if (line.isEmpty()) {
            // An interim answer (100 Continue) is followed by the real one.
            if (t.status >= 100 && t.status < 200)
                return bytes;
            t.headersDone = true;
            t.redirecting = isRedirect(t.status) && location(t);
            if (!t.redirecting)
                tellResponded(t);
            return bytes;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            t.answerHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        return bytes;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *target)
    {
        Transfer &t = of(target);
        const size_t bytes = size * count;
        t.lastMoved = Clock::now();
        if (t.redirecting)
            return bytes;
        if (t.link->events.received)
            toCaller(t, [chunk = QByteArray(data, qsizetype(bytes))](Events &events) { events.received(chunk); });
        else
            t.answer.append(data, qsizetype(bytes));
        return bytes;
    }

    static int onProgress(void *target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        Transfer &t = of(target);
        if (downloaded != t.downloaded || uploaded != t.uploaded) {
            t.downloaded = downloaded;
            t.uploaded = uploaded;
            t.lastMoved = Clock::now();
        }
        return 0;
    }

    // Right before the request is written to a connection. Curl sends a request again by itself over a fresh
    // connection when a kept-alive one closed before the answer; one that goes once is stopped before it goes a
    // second time. A request that may be written no more is stopped here too: its caller's word may come while curl
    // moves it onto a connection that has just come free, before this thread has read that word.
    static int onSending(void *target, char *, char *, int, int)
    {
        Transfer &t = of(target);
        if (t.link->noMoreWrites) {
            t.withheld = true;
            return CURL_PREREQFUNC_ABORT;
        }
        if (++t.sends > 1 && t.oneShot)
            return CURL_PREREQFUNC_ABORT;
        t.written = true;
        return CURL_PREREQFUNC_OK;
    }

    static std::optional<QUrl> location(const Transfer &t)
    {
        for (auto at = t.answerHeaders.crbegin(); at != t.answerHeaders.crend(); ++at)
            if (at->first.compare("Location", Qt::CaseInsensitive) == 0) {
                const QUrl target = QUrl::fromEncoded(at->second);
                if (target.isValid() && !target.isEmpty())
                    return t.url.resolved(target);
            }
        return std::nullopt;
    }

    // The session's rules for a redirect: never from https to http; for a request that carries credentials, never off
    // its origin.
    static bool mayFollow(const Transfer &t, const QUrl &target)
    {
        const QString scheme = target.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return false;
        if (t.request.sameOriginRedirectsOnly)
            return scheme == t.url.scheme() && target.host().compare(t.url.host(), Qt::CaseInsensitive) == 0
                   && portOf(target) == portOf(t.url);
        return !(t.url.scheme() == QLatin1String("https") && scheme == QLatin1String("http"));
    }

    static void tellResponded(Transfer &t)
    {
        if (t.respondedTold || !t.link->events.responded)
            return;
        t.respondedTold = true;
        toCaller(t,
                 [status = t.status, headers = t.answerHeaders](Events &events) { events.responded(status, headers); });
    }

    // To the caller's thread, unless the caller dropped its call by then.
    static void toCaller(Transfer &t, std::function<void(Events &)> work)
    {
        QMetaObject::invokeMethod(
            t.home,
            [link = t.link, work = std::move(work)] {
                if (!link->gone)
                    work(link->events);
            },
            Qt::QueuedConnection);
    }

    void done(CURL *easy, CURLcode result)
    {
        Transfer *found = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &found);
        const auto at = transfers.find(found ? found->link.get() : nullptr);
        if (at == transfers.end())
            return;
        const std::shared_ptr<Transfer> transfer = at->second;
        Transfer &t = *transfer;
        curl_multi_remove_handle(thread.multi(), easy);

        if (result == CURLE_OK && t.redirecting) {
            const std::optional<QUrl> target = location(t);
            if (target && t.redirectsLeft > 0 && mayFollow(t, *target)) {
                --t.redirectsLeft;
                // A 303, and a 301 or 302 after a POST, asks for the answer with a GET elsewhere.
                if ((t.status == 303 && t.method != "HEAD")
                    || ((t.status == 301 || t.status == 302) && t.method == "POST")) {
                    t.method = "GET";
                    t.body.reset();
                    t.oneShot = false;
                }
                t.url = *target;
                t.freshTries = 0;
                launch(t);
                return;
            }
            // A redirect that may not be followed is no answer.
            Reply out;
            out.url = t.url;
            out.failure = Failure::other;
            out.error = int(CURLE_TOO_MANY_REDIRECTS);
            finish(t, out);
            return;
        }
        // A read whose connection closed before any answer goes again over a fresh one.
        if (!t.oneShot && lostBeforeAnswer(result) && t.status == 0 && t.freshTries < 2) {
            ++t.freshTries;
            launch(t);
            return;
        }
        Reply out;
        out.url = t.url;
        out.failure = t.withheld ? Failure::cancelled : failureOf(result);
        out.error = int(result);
        if (result == CURLE_OK && t.status >= 100) {
            tellResponded(t);
            out.statusCode = t.status;
            out.headers = t.answerHeaders;
            out.body = std::move(t.answer);
        } else if (result == CURLE_OK) {
            out.failure = Failure::other;
            out.error = int(CURLE_WEIRD_SERVER_REPLY);
        }
        finish(t, out);
    }

    // The transfer ends with `out`, told to the caller.
    void finish(Transfer &t, const Reply &out)
    {
        const std::shared_ptr<Transfer> keep = transfers[t.link.get()];
        release(t);
        transfers.erase(t.link.get());
        if (t.link->events.finished)
            toCaller(t, [out](Events &events) { events.finished(out); });
    }

    void release(Transfer &t)
    {
        if (t.easy) {
            curl_multi_remove_handle(thread.multi(), t.easy);
            curl_easy_cleanup(t.easy);
        }
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    std::map<const Link *, std::shared_ptr<Transfer>> transfers;
    // Last, so that it stops before anything it works on goes.
    CurlLoop thread{
        "http",
        {[](CURLM *multi) { curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connectionsPerServer); },
         [this](CURL *easy, CURLcode result) { done(easy, result); }, [this] { return endQuietTransfers(); },
         [this] { releaseAll(); }}};
};

class CurlCall final : public Call {
public:
    CurlCall(std::shared_ptr<Link> link, std::shared_ptr<Line> line)
        : link(std::move(link))
        , line(std::move(line))
    {
    }

    // Dropped without a word: nothing more reaches the caller, and the request ends on the session's thread.
    ~CurlCall() override
    {
        link->gone = true;
        line->post([key = static_cast<const Link *>(link.get())](Line &on) { on.drop(key); });
    }

    void abort() override
    {
        line->post([key = static_cast<const Link *>(link.get())](Line &on) { on.abort(key); });
    }

    void abortUnlessSent() override
    {
        link->noMoreWrites = true;
        line->post([key = static_cast<const Link *>(link.get())](Line &on) { on.abortUnlessSent(key); });
    }

private:
    std::shared_ptr<Link> link;
    std::shared_ptr<Line> line;
};

class CurlSession final : public Session {
public:
    std::unique_ptr<Call> send(const Request &request, Events events) override
    {
        auto link = std::make_shared<Link>();
        link->events = std::move(events);
        auto transfer = std::make_shared<Transfer>();
        transfer->link = link;
        transfer->request = request;
        transfer->home = &line->home;
        transfer->url = request.url;
        transfer->method = request.method;
        transfer->body = request.body;
        transfer->oneShot = !request.onlyReads && !mayGoAgain(request.method);
        line->post([transfer](Line &on) { on.start(transfer); });
        return std::make_unique<CurlCall>(std::move(link), line);
    }

private:
    // Shared with the calls: the last of them to go stops the thread.
    const std::shared_ptr<Line> line = std::make_shared<Line>();
};

} // namespace

// The module's object, made by Qt's plug-in loader.
class CurlFactory final : public QObject, public Factory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_HTTP_FACTORY_IID)
    Q_INTERFACES(Platform::Http::Factory)
public:
    CurlFactory() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    std::unique_ptr<Session> makeSession() override { return std::make_unique<CurlSession>(); }
};

} // namespace Platform::Http

#include "Http.moc"
