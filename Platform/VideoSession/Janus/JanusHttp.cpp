#include "Platform/VideoSession/Janus/JanusHttp.h"

#include "Platform/Network/CurlLoop.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Platform {

namespace {

// An answer larger than this is none of the media server's; the request fails.
constexpr qsizetype answerLimit = 4 * 1024 * 1024;

size_t keep(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    const size_t bytes = size * count;
    if (body->size() + qsizetype(bytes) > answerLimit)
        return 0;
    body->append(data, qsizetype(bytes));
    return bytes;
}

} // namespace

struct JanusHttp::Inbox {
    std::mutex lock;
    std::deque<std::pair<quint64, Answer>> answers;
};

// Everything here runs on the line's thread.
struct JanusHttp::Worker {
    struct Request {
        quint64 number = 0;
        QUrl url;
        QByteArray body; // null for a get
        Follow follow;
        quint64 followNumber = 0;
    };
    // Owners are told apart by a number that is never used again: another owner may come at a gone one's address
    // while the gone one's requests are still out.
    using LaneKey = std::pair<quint64, QString>;
    // A request on the wire; its curl handle points back at it.
    struct Transfer {
        LaneKey lane;
        Request request;
        CURL *easy = nullptr;
        curl_slist *headers = nullptr;
        QByteArray answer;
    };
    struct Lane {
        std::deque<Request> queued;
        std::unique_ptr<Transfer> current;
    };
    struct Owner {
        JanusHttp *http = nullptr;
        QObject *home = nullptr;
        std::shared_ptr<Inbox> inbox;
    };

    explicit Worker(CURLM *multi)
        : multi(multi)
    {
    }

    ~Worker()
    {
        for (auto &[key, lane] : lanes)
            drop(lane);
    }

    void add(quint64 owner, Owner where, const QString &name, Request request)
    {
        owners[owner] = where;
        lanes[{owner, name}].queued.push_back(std::move(request));
        pump({owner, name});
    }

    void pump(const LaneKey &key)
    {
        const auto found = lanes.find(key);
        if (found == lanes.end())
            return;
        Lane &lane = found->second;
        if (lane.current)
            return;
        if (lane.queued.empty()) {
            lanes.erase(found);
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->lane = key;
        transfer->request = std::move(lane.queued.front());
        lane.queued.pop_front();
        CURL *easy = curl_easy_init();
        transfer->easy = easy;
        const QByteArray url = transfer->request.url.toEncoded();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->answer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (!transfer->request.body.isNull()) {
            transfer->headers = curl_slist_append(nullptr, "Content-Type: application/json");
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(transfer->request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->request.body.constData());
        }
        curl_multi_add_handle(multi, easy);
        lane.current = std::move(transfer);
    }

    // A transfer is over: its answer goes to its owner, and the next request of its lane goes out.
    void finished(CURL *easy, CURLcode result)
    {
        Transfer *done = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &done);
        const LaneKey laneKey = done->lane;
        const auto at = lanes.find(laneKey);
        if (at == lanes.end() || at->second.current.get() != done)
            return;
        std::unique_ptr<Transfer> transfer = std::move(at->second.current);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        release(*transfer);
        Answer out;
        out.transportFailed = result != CURLE_OK || status < 200 || status >= 400;
        out.body = std::move(transfer->answer);
        if (transfer->request.follow && !out.transportFailed)
            if (std::optional<Next> next = transfer->request.follow(out.body))
                at->second.queued.push_front(
                    Request{transfer->request.followNumber, std::move(next->url), std::move(next->body), {}, 0});
        answer(laneKey.first, transfer->request.number, out);
        pump(laneKey);
    }

    // To the owner's thread, unless the owner has gone.
    void answer(quint64 owner, quint64 number, const Answer &out)
    {
        const auto found = owners.find(owner);
        if (found == owners.end())
            return;
        {
            std::lock_guard guard(found->second.inbox->lock);
            found->second.inbox->answers.emplace_back(number, out);
        }
        QMetaObject::invokeMethod(
            found->second.home, [http = found->second.http] { http->takeArrived(); }, Qt::QueuedConnection);
    }

    void abort(quint64 owner, quint64 number)
    {
        for (auto &[key, lane] : lanes) {
            if (key.first != owner)
                continue;
            std::erase_if(lane.queued, [number](const Request &each) { return each.number == number; });
            if (lane.current && lane.current->request.number == number) {
                const LaneKey laneKey = key;
                release(*std::exchange(lane.current, nullptr));
                pump(laneKey);
                return;
            }
        }
    }

    void abortAll(quint64 owner)
    {
        for (auto at = lanes.begin(); at != lanes.end();) {
            if (at->first.first != owner) {
                ++at;
                continue;
            }
            drop(at->second);
            at = lanes.erase(at);
        }
    }

    // The owner's requests still go out, unanswered.
    void forsake(quint64 owner) { owners.erase(owner); }

    void drop(Lane &lane)
    {
        lane.queued.clear();
        if (lane.current)
            release(*std::exchange(lane.current, nullptr));
    }

    void release(Transfer &transfer)
    {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        curl_slist_free_all(transfer.headers);
        transfer.easy = nullptr;
        transfer.headers = nullptr;
    }

    CURLM *const multi;
    std::map<LaneKey, Lane> lanes;
    std::map<quint64, Owner> owners;
};

// One thread drives every transfer of the line through libcurl: a request goes onto the wire from the thread that
// wakes for it, and its answer is read there, with no other thread in between.
class JanusHttp::Line {
public:
    // Runs on the line's thread, after everything posted before it.
    void post(std::function<void(Worker &)> work)
    {
        thread.post([this, work = std::move(work)] { work(*worker); });
    }

    // As post(), and returns once the work has run.
    void postAndWait(std::function<void(Worker &)> work)
    {
        std::mutex doneLock;
        std::condition_variable doneSignal;
        bool done = false;
        post([&](Worker &on) {
            work(on);
            std::lock_guard guard(doneLock);
            done = true;
            doneSignal.notify_one();
        });
        std::unique_lock wait(doneLock);
        doneSignal.wait(wait, [&] { return done; });
    }

private:
    std::unique_ptr<Worker> worker;
    // Last, so that it stops before the worker goes; whatever is still under way is cut as it stops.
    CurlLoop thread{"media-http",
                    {[this](CURLM *multi) { worker = std::make_unique<Worker>(multi); },
                     [this](CURL *easy, CURLcode result) { worker->finished(easy, result); },
                     {},
                     [this] { worker.reset(); }}};
};

std::shared_ptr<JanusHttp::Line> JanusHttp::makeLine()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    return std::make_shared<Line>();
}

JanusHttp::JanusHttp(std::shared_ptr<Line> line)
    : inbox(std::make_shared<Inbox>())
    , line(std::move(line))
{
    static std::atomic<quint64> owners{0};
    id = ++owners;
}

JanusHttp::~JanusHttp()
{
    // Once this returns, nothing more is posted to this object's home; what is posted already goes with it.
    line->postAndWait([owner = id](Worker &worker) { worker.forsake(owner); });
}

quint64 JanusHttp::send(const QString &lane, const QUrl &url, const QByteArray &body, Done done)
{
    return sendThen(lane, url, body, std::move(done), {}, {}).first;
}

std::pair<quint64, quint64> JanusHttp::sendThen(const QString &lane, const QUrl &url, const QByteArray &body, Done done,
                                                Follow follow, Done followDone)
{
    const quint64 number = nextRequest++;
    const quint64 followNumber = follow ? nextRequest++ : 0;
    if (done)
        waiting[number] = std::move(done);
    if (followDone && follow)
        waiting[followNumber] = std::move(followDone);
    line->post([owner = id, where = Worker::Owner{this, &home, inbox}, lane,
                request = Worker::Request{number, url, body, std::move(follow), followNumber}](Worker &worker) mutable {
        worker.add(owner, where, lane, std::move(request));
    });
    return {number, followNumber};
}

void JanusHttp::abort(quint64 request)
{
    waiting.erase(request);
    line->post([owner = id, request](Worker &worker) { worker.abort(owner, request); });
}

void JanusHttp::forget()
{
    waiting.clear();
}

void JanusHttp::abortAll()
{
    waiting.clear();
    line->post([owner = id](Worker &worker) { worker.abortAll(owner); });
}

void JanusHttp::takeArrived()
{
    // One at a time: an answer's work may end this object.
    const std::weak_ptr<Inbox> alive = inbox;
    while (true) {
        std::pair<quint64, Answer> next;
        {
            const auto in = alive.lock();
            if (!in)
                return;
            std::lock_guard guard(in->lock);
            if (in->answers.empty())
                return;
            next = std::move(in->answers.front());
            in->answers.pop_front();
        }
        answered(next.first, next.second);
    }
}

void JanusHttp::answered(quint64 request, const Answer &answer)
{
    const auto found = waiting.find(request);
    if (found == waiting.end())
        return;
    const Done done = std::move(found->second);
    waiting.erase(found);
    done(answer);
}

} // namespace Platform
