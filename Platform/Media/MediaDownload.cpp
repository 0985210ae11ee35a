#include "Platform/Media/MediaDownload.h"

#include "Platform/Foundation/FileLocations.h"
#include "Platform/Network/HttpModule.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace Platform {

namespace {

// A player reads ahead of what it plays, so a reader waits a little at the edge of the download even while the
// server keeps sending; only a longer wait means the server has stalled.
constexpr std::chrono::milliseconds stallAfter{1000};

} // namespace

// What the download (on the main thread) and the player's readers (on the player's threads) share.
struct MediaDownload::Shared {
    std::mutex lock;
    std::condition_variable changed;
    QString path;
    qint64 arrived = 0;
    // The length the server announced, once it has answered.
    std::optional<qint64> length;
    bool answered = false;
    bool complete = false;
    // Failed, or let go of: readers get an error.
    bool broken = false;
    // Told when a reader starts or stops waiting; null once the download is gone.
    MediaDownload *owner = nullptr;

    // Under the lock.
    void tellHeld(bool held)
    {
        if (owner)
            QMetaObject::invokeMethod(
                owner, [download = owner, held] { download->readerHeld(held); }, Qt::QueuedConnection);
    }
};

namespace {

// The player's view of the download: the whole media, each read held until its bytes have come.
class HeldReader final : public QIODevice {
public:
    explicit HeldReader(std::shared_ptr<MediaDownload::Shared> shared);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<MediaDownload::Shared> shared;
    QFile file;
};

} // namespace

HeldReader::HeldReader(std::shared_ptr<MediaDownload::Shared> shared)
    : shared(std::move(shared))
    , file(this->shared->path)
{
    file.open(QIODevice::ReadOnly);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 HeldReader::size() const
{
    // Asked by the player's readers only, once they have read the first bytes: the server has answered by then,
    // unless it failed.
    std::unique_lock guard(shared->lock);
    shared->changed.wait(guard, [this] { return shared->answered || shared->broken; });
    if (shared->length)
        return *shared->length;
    return shared->complete ? shared->arrived : -1;
}

bool HeldReader::atEnd() const
{
    std::lock_guard guard(shared->lock);
    // A broken download is read on, so that the player hears of an error rather than of the media's end.
    if (shared->broken)
        return false;
    if (shared->length)
        return pos() >= *shared->length;
    return shared->complete && pos() >= shared->arrived;
}

// Past the end is no place to read from, as a server's answer to such a range says: a reader looking there finds
// out that the bytes are not what it took them for.
bool HeldReader::seek(qint64 pos)
{
    if (pos > 0) {
        const qint64 length = size();
        if (length >= 0 && pos > length)
            return false;
    }
    return QIODevice::seek(pos);
}

qint64 HeldReader::bytesAvailable() const
{
    std::lock_guard guard(shared->lock);
    return std::max<qint64>(0, shared->arrived - pos());
}

qint64 HeldReader::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    std::unique_lock guard(shared->lock);
    const auto ready = [&] { return shared->broken || shared->complete || shared->arrived > at; };
    if (!ready()) {
        shared->tellHeld(true);
        shared->changed.wait(guard, ready);
        shared->tellHeld(false);
    }
    if (shared->broken)
        return -1;
    if (shared->arrived <= at)
        return 0;
    const qint64 count = std::min(maxSize, shared->arrived - at);
    guard.unlock();
    if (!file.seek(at))
        return -1;
    return file.read(data, count);
}

MediaDownload::MediaDownload(const QUrl &url, std::chrono::milliseconds silenceLimit, QObject *parent)
    : QObject(parent)
    , shared(std::make_shared<Shared>())
    , patience(new QTimer(this))
{
    patience->setSingleShot(true);
    patience->setInterval(stallAfter);
    connect(patience, &QTimer::timeout, this, [this] {
        waiting = true;
        emit waitingChanged(true);
    });

    // Named by the program, never after the link; removed with the download.
    const QString folder = FileLocations::caches() + QStringLiteral("/Media");
    QDir().mkpath(folder);
    auto *file = new QTemporaryFile(folder + QStringLiteral("/download-XXXXXX"), this);
    file->open();
    shared->path = file->fileName();
    shared->owner = this;
    reader = std::make_shared<HeldReader>(shared);

    Http::Factory *http = httpModule();
    if (!file->isOpen() || !http) {
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("The media could not be fetched: no room or no network module")); },
            Qt::QueuedConnection);
        return;
    }
    session = http->makeSession();
    Http::Request request;
    request.url = url;
    request.transferTimeoutMilliseconds = int(silenceLimit.count());
    Http::Events events;
    events.responded = [this](int status, const Http::Headers &headers) {
        if (status < 200 || status > 299) {
            fail(QStringLiteral("The media server answered with status %1").arg(status));
            return;
        }
        std::lock_guard guard(shared->lock);
        shared->answered = true;
        for (const auto &[name, value] : headers) {
            bool known = false;
            const qint64 length = value.trimmed().toLongLong(&known);
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 && known && length >= 0)
                shared->length = length;
        }
        shared->changed.notify_all();
    };
    events.received = [this, file](const QByteArray &chunk) {
        if (failure)
            return;
        if (file->write(chunk) != chunk.size() || !file->flush()) {
            fail(QStringLiteral("The media could not be kept in the caches"));
            return;
        }
        std::lock_guard guard(shared->lock);
        shared->arrived += chunk.size();
        shared->changed.notify_all();
    };
    events.finished = [this](const Http::Reply &reply) {
        if (failure)
            return;
        if (reply.failure == Http::Failure::timedOut) {
            fail(QStringLiteral("The media server sent nothing for too long"));
            return;
        }
        if (reply.failure != Http::Failure::none || reply.statusCode < 200 || reply.statusCode > 299) {
            fail(QStringLiteral("The media could not be fetched (status %1, error %2)")
                     .arg(reply.statusCode)
                     .arg(reply.error));
            return;
        }
        std::lock_guard guard(shared->lock);
        shared->answered = true;
        shared->complete = true;
        shared->changed.notify_all();
    };
    call = session->send(request, std::move(events));
}

MediaDownload::~MediaDownload()
{
    {
        std::lock_guard guard(shared->lock);
        shared->owner = nullptr;
        shared->broken = true;
        shared->changed.notify_all();
    }
    call.reset();
    session.reset();
}

void MediaDownload::fail(const QString &reason)
{
    if (failure)
        return;
    failure = true;
    {
        std::lock_guard guard(shared->lock);
        shared->broken = true;
        shared->changed.notify_all();
    }
    // Dropped on a later turn: this may run inside the call's own callback.
    QMetaObject::invokeMethod(
        this, [this] { call.reset(); }, Qt::QueuedConnection);
    readerHeld(false);
    emit failed(reason);
}

void MediaDownload::readerHeld(bool held)
{
    if (held && !failure) {
        patience->start();
        return;
    }
    patience->stop();
    if (waiting) {
        waiting = false;
        emit waitingChanged(false);
    }
}

} // namespace Platform
