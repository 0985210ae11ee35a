#pragma once

#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

class QIODevice;
class QTimer;

namespace Platform {

namespace Http {
class Call;
class Session;
} // namespace Http

// A media link fetched into the program's caches while a player reads it from there, as far as it has come. The
// player reads on threads of its own and waits there for bytes that have not come yet, so no media server, however
// slow, holds up the main thread. A link that sends nothing for the silence limit fails; so does one that answers
// with an error or breaks off. The file goes with the download.
class MediaDownload : public QObject {
    Q_OBJECT
public:
    MediaDownload(const QUrl &url, std::chrono::milliseconds silenceLimit, QObject *parent = nullptr);
    // A reader still waiting gets an error at once.
    ~MediaDownload() override;

    // What the player reads: the whole media, random access, its reads held until their bytes have come.
    std::shared_ptr<QIODevice> device() const { return reader; }
    bool hasFailed() const { return failure; }
    // A reader has been held for bytes for a while: the media server has stalled.
    bool isWaiting() const { return waiting; }

    // What the download and the player's readers share.
    struct Shared;

signals:
    void failed(const QString &reason);
    void waitingChanged(bool waiting);

private:
    void fail(const QString &reason);
    void readerHeld(bool held);

    std::shared_ptr<Shared> shared;
    std::shared_ptr<QIODevice> reader;
    std::unique_ptr<Http::Session> session;
    std::unique_ptr<Http::Call> call;
    QTimer *patience = nullptr;
    bool failure = false;
    bool waiting = false;
};

} // namespace Platform
