#include "Platform/VideoSession/Janus/JanusHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <deque>

namespace Platform {

// Everything here runs on the session's network thread.
struct JanusHttp::Worker : QObject {
    struct Request {
        quint64 number = 0;
        QUrl url;
        QByteArray body; // null for a get
    };
    struct Lane {
        std::deque<Request> queued;
        quint64 current = 0;
        QNetworkReply *reply = nullptr;
    };

    explicit Worker(std::function<void(quint64, const Answer &)> answer)
        : answer(std::move(answer))
        , manager(new QNetworkAccessManager(this))
    {
    }

    void add(const QString &name, Request request)
    {
        lanes[name].queued.push_back(std::move(request));
        pump(name);
    }

    void pump(const QString &name)
    {
        Lane &lane = lanes[name];
        if (lane.reply || lane.queued.empty())
            return;
        Request request = std::move(lane.queued.front());
        lane.queued.pop_front();
        QNetworkRequest http(request.url);
        if (request.body.isNull()) {
            lane.reply = manager->get(http);
        } else {
            http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            lane.reply = manager->post(http, request.body);
        }
        lane.current = request.number;
        QObject::connect(lane.reply, &QNetworkReply::finished, this,
                         [this, name, reply = lane.reply, number = request.number] {
                             reply->deleteLater();
                             Lane &at = lanes[name];
                             if (at.reply != reply)
                                 return;
                             at.reply = nullptr;
                             at.current = 0;
                             Answer out;
                             out.transportFailed = reply->error() != QNetworkReply::NoError;
                             out.body = reply->readAll();
                             answer(number, out);
                             pump(name);
                         });
    }

    void abort(quint64 number)
    {
        for (auto &[name, lane] : lanes) {
            std::erase_if(lane.queued, [number](const Request &each) { return each.number == number; });
            if (lane.current == number && lane.reply) {
                QNetworkReply *reply = std::exchange(lane.reply, nullptr);
                lane.current = 0;
                reply->abort();
                pump(name);
                return;
            }
        }
    }

    void abortAll()
    {
        for (auto &[name, lane] : lanes) {
            lane.queued.clear();
            lane.current = 0;
            if (QNetworkReply *reply = std::exchange(lane.reply, nullptr))
                reply->abort();
        }
    }

    const std::function<void(quint64, const Answer &)> answer;
    QNetworkAccessManager *const manager;
    std::map<QString, Lane> lanes;
};

JanusHttp::JanusHttp()
{
    worker = new Worker([this](quint64 number, const Answer &answer) {
        // From the network thread; the home object goes with this object, and the answer with it.
        QMetaObject::invokeMethod(
            &home, [this, number, answer] { answered(number, answer); }, Qt::QueuedConnection);
    });
    thread.setObjectName(QStringLiteral("media-http"));
    worker->moveToThread(&thread);
    thread.start();
}

JanusHttp::~JanusHttp()
{
    // Nothing is answered any more: the requests and the manager go on their thread, and the thread with them.
    QMetaObject::invokeMethod(
        worker,
        [worker = worker] {
            worker->abortAll();
            delete worker;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

quint64 JanusHttp::send(const QString &lane, const QUrl &url, const QByteArray &body, Done done)
{
    const quint64 number = nextRequest++;
    if (done)
        waiting[number] = std::move(done);
    QMetaObject::invokeMethod(
        worker, [worker = worker, lane, request = Worker::Request{number, url, body}] { worker->add(lane, request); },
        Qt::QueuedConnection);
    return number;
}

void JanusHttp::abort(quint64 request)
{
    waiting.erase(request);
    QMetaObject::invokeMethod(
        worker, [worker = worker, request] { worker->abort(request); }, Qt::QueuedConnection);
}

void JanusHttp::forget()
{
    waiting.clear();
}

void JanusHttp::abortAll()
{
    waiting.clear();
    QMetaObject::invokeMethod(
        worker, [worker = worker] { worker->abortAll(); }, Qt::QueuedConnection);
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
