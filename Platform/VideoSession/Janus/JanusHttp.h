#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <map>

namespace Platform {

// The HTTP of one session with the media server, on a thread of its own. Qt pulls a post's body through the thread
// that owns its manager, so requests made from the window's thread waited while that thread built a call's pipelines
// or painted a screen. Requests of one lane go out one after another, in the order they were made; lanes go side by
// side. Answers come back on the thread that made this object, each once, and none after forget(), abortAll() or the
// object's end.
class JanusHttp {
public:
    struct Answer {
        bool transportFailed = false; // no HTTP answer (refused, cut, timed out)
        QByteArray body;
    };
    using Done = std::function<void(const Answer &)>;

    JanusHttp();
    ~JanusHttp();
    JanusHttp(const JanusHttp &) = delete;
    JanusHttp &operator=(const JanusHttp &) = delete;

    // A post of JSON, or a get when `body` is null. Returns the request's number for abort().
    quint64 send(const QString &lane, const QUrl &url, const QByteArray &body, Done done);
    // Cuts one request; it is not answered.
    void abort(quint64 request);
    // Answers to the requests made so far are dropped; the requests still go out.
    void forget();
    // Cuts every request made so far; none is answered.
    void abortAll();

    struct Worker;

private:
    void answered(quint64 request, const Answer &answer);

    QObject home; // lives on the thread that made this object
    QThread thread;
    Worker *worker;
    quint64 nextRequest = 1;
    std::map<quint64, Done> waiting;
};

} // namespace Platform
