#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {

// The HTTP of one session with the media server. Requests go out through libcurl from the thread of a line the
// sessions of one client share: a request made while the window's thread builds a call's pipelines or paints a screen
// does not wait for it, and neither a request nor its answer passes through any further thread. Requests of one lane
// go out one after another, in the order they were made; lanes go side by side. Answers come back on the thread that
// made this object, each once, and none after forget(), abortAll() or the object's end.
class JanusHttp {
public:
    struct Answer {
        bool transportFailed = false; // no HTTP answer (refused, cut, timed out)
        QByteArray body;
    };
    using Done = std::function<void(const Answer &)>;

    // The thread and the connections that the sessions of one client share. A session made for a call then
    // neither waits for a thread of its own to start nor opens its connections afresh: they stay open from the last.
    class Line;
    static std::shared_ptr<Line> makeLine();

    explicit JanusHttp(std::shared_ptr<Line> line);
    // What was sent still goes out; nothing is answered any more.
    ~JanusHttp();
    JanusHttp(const JanusHttp &) = delete;
    JanusHttp &operator=(const JanusHttp &) = delete;

    // A post of JSON, or a get when `body` is null. Returns the request's number for abort().
    quint64 send(const QString &lane, const QUrl &url, const QByteArray &body, Done done);
    // A post made from another's answer on the line's thread, and sent at once ahead of anything queued in the
    // lane, without waiting for the thread that made this object to hear the answer first. Nothing follows a
    // failed request, nor one whose answer makes no next post.
    struct Next {
        QUrl url;
        QByteArray body;
    };
    using Follow = std::function<std::optional<Next>(const QByteArray &answer)>;
    // Returns the numbers of the first request and of the one that follows it.
    std::pair<quint64, quint64> sendThen(const QString &lane, const QUrl &url, const QByteArray &body, Done done,
                                         Follow follow, Done followDone);
    // Cuts one request; it is not answered.
    void abort(quint64 request);
    // Answers to the requests made so far are dropped; the requests still go out.
    void forget();
    // Cuts every request made so far; none is answered.
    void abortAll();
    // Answers that have come but still wait behind other work on this object's thread are handed over now, in order,
    // as they would have been later.
    void takeArrived();

    struct Worker;

private:
    // Answers come in here on the line's thread and leave on this object's.
    struct Inbox;
    void answered(quint64 request, const Answer &answer);

    QObject home; // lives on the thread that made this object
    std::shared_ptr<Inbox> inbox;
    std::shared_ptr<Line> line;
    quint64 id = 0;
    quint64 nextRequest = 1;
    std::map<quint64, Done> waiting;
};

} // namespace Platform
