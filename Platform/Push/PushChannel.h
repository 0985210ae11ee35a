#pragma once

#include "Platform/Push/EventStreamParser.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace Platform {

namespace Http {
class Session;
class Call;
} // namespace Http

// The client of the backend's push stream (server-sent events under /_push/subscribe): while it runs, every push
// for its token arrives as `pushReceived`. A dropped stream is opened again after a pause. Pushes arrive only while
// the program runs and only from a backend that offers this stream.
class PushChannel : public QObject {
    Q_OBJECT
public:
    explicit PushChannel(QObject *parent = nullptr);
    ~PushChannel() override;

    // Subscribes for the token on the backend's origin; a running subscription is replaced.
    void start(const QUrl &origin, const QString &token);
    void stop();
    // True once the backend has confirmed the subscription.
    bool isConnected() const { return live; }

    // A new token: 32 random bytes, the identity of this program's subscription.
    static QByteArray generateToken();
    // Each byte as two lowercase hexadecimal digits, no separators.
    static QString tokenText(const QByteArray &token);

    int retryInterval = 3000;
    // The backend sends a keep-alive every 15 s while it has nothing else: a stream silent for this long (ms) lost
    // its connection without a word and is opened again.
    int silenceLimit = 45000;
    // An event past this many bytes (1 MiB unless changed before start) is no push: it is dropped with a log line
    // and the stream goes on with the next event.
    qsizetype maxEventBytes = EventStreamParser::defaultMaxEventBytes;

signals:
    void connected();
    // `channel` is "alert" or "voip"; `payload` the push's user info.
    void pushReceived(const QString &channel, const QVariantMap &payload);

private:
    void open();
    void readAvailable(const QByteArray &chunk);
    void ended();
    void dispatch(const EventStreamParser::Item &item);

    std::unique_ptr<Http::Session> session;
    std::unique_ptr<Http::Call> call;
    QTimer retry;
    EventStreamParser parser;
    QUrl origin;
    QString token;
    bool running = false;
    bool live = false;
};

} // namespace Platform
