#pragma once

// The push channel: what the maker's push service would deliver to a device, as a long-lived HTTP stream.
//
// Wire form (server-sent events):
//
//     GET /_push/subscribe?token=<push token>          on the backend's origin, no other header needed
//
//     HTTP/1.1 200 OK
//     Content-Type: text/event-stream
//
//     : connected                                       (a comment line: the subscription is live)
//
//     id: 7
//     event: alert                                      ("alert" for alert pushes, "voip" for call pushes)
//     data: {"subject":"notify__feed_post_added","tag":"...","notify_id":"12","text":"...","data":{...},"aps":{...}}
//
//     : keep-alive                                      (every 15 s while nothing else is sent)
//
// `token` is the hex push token the app reported through /device/update (`push_apn` for alerts, `push_apn_voip`
// for calls); the stream carries the pushes for that token only. Each event's data is one line of JSON: the
// user-info dictionary of the push (subject, tag, notify_id as text, text, optional uri, data, aps). Pushes for a
// token with no live subscriber wait in a short queue (the 100 newest) and go out when it subscribes. A Qt client
// reads the reply with QNetworkRequest on readyRead, splits at blank lines and parses each "data:" line.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace DevBackend {

class PushHub {
public:
    struct Event {
        qint64 id = 0;
        QString channel; // "alert" or "voip"
        QByteArray payload;
    };

    // Queues the payload for the token and wakes its subscriber.
    void deliver(const QString &token, const QString &channel, const QByteArray &payload);
    // The next event for the token, waiting up to the timeout; none on time-out or when the hub closes.
    std::optional<Event> next(const QString &token, int timeoutMs);
    bool isClosed() const;
    // Wakes every waiting subscriber and refuses new waits, so that the server can stop.
    void close();

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    QHash<QString, std::deque<Event>> queues;
    qint64 lastId = 0;
    bool closed = false;
};

} // namespace DevBackend
