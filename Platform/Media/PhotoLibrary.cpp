#include "Platform/Media/PhotoLibrary.h"

#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace Platform {

namespace {

// A copy of a file being written shows as several events; one change is told once they have settled.
constexpr int settleMilliseconds = 200;

QString folderFrom(const char *variable, QStandardPaths::StandardLocation location)
{
    const QString set = qEnvironmentVariable(variable);
    return set.isEmpty() ? QStandardPaths::writableLocation(location) : set;
}

bool isBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Every media file below the roots in library order, and every folder below them (the roots included) for the
// watcher, which sees only the folders it is given. Ends early, with nothing, once `stop` says so.
bool readFolders(const QStringList &roots, const std::function<bool()> &stop, std::vector<MediaAsset> &assets,
                 QStringList &folders)
{
    for (const QString &root : roots) {
        if (!QFileInfo(root).isDir())
            continue;
        folders << root;
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (stop())
                return false;
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                if (!info.isSymLink())
                    folders << path;
                continue;
            }
            MediaAsset asset = MediaAsset::file(path);
            if (asset.mediaType != MediaAsset::MediaType::unknown)
                assets.push_back(std::move(asset));
        }
    }
    std::sort(assets.begin(), assets.end(), [](const MediaAsset &a, const MediaAsset &b) {
        if (a.creationDate != b.creationDate)
            return a.creationDate < b.creationDate;
        return a.localIdentifier < b.localIdentifier;
    });
    return true;
}

// Holds the reads of every library while a test wants them held. Never freed: workers may wait on it at exit.
struct ReadHold {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
};

ReadHold &readHold()
{
    static auto *hold = new ReadHold;
    return *hold;
}

// Wakes held reads, so that they begin once the hold is lifted and those of a library that has gone end.
void wakeHeldReads(std::optional<bool> held = std::nullopt)
{
    ReadHold &hold = readHold();
    {
        std::lock_guard guard(hold.lock);
        if (held)
            hold.held = *held;
    }
    hold.changed.notify_all();
}

void waitWhileHeld(const std::atomic<bool> &gone)
{
    ReadHold &hold = readHold();
    std::unique_lock guard(hold.lock);
    hold.changed.wait(guard, [&] { return !hold.held || gone; });
}

} // namespace

// One read of the folders, made on the main thread, done on the worker, taken in on the main thread (or by a caller
// that could not do without it).
struct PhotoLibrary::Reading {
    std::uint64_t number = 0;
    QStringList roots;
    // Tells observers once taken in: after a change on disk or of the folders, not after the first read.
    bool tell = false;
    // A newer read was asked for before this one began: it need not begin.
    std::atomic<bool> superseded = false;
    // The folders changed since: what this read finds would be dropped.
    std::atomic<bool> abandoned = false;

    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool complete = false;
    std::vector<MediaAsset> assets;
    QStringList folders;
};

PhotoLibrary &PhotoLibrary::shared()
{
    static PhotoLibrary *library = new PhotoLibrary(defaultFolders());
    return *library;
}

PhotoLibrary::PhotoLibrary(QStringList folders, QObject *parent)
    : QObject(parent)
    , watcher(new QFileSystemWatcher(this))
    , settle(new QTimer(this))
    , queue(std::make_unique<SerialDispatchQueue>(configuration().photoLibraryQueueLabel))
    , gone(std::make_shared<std::atomic<bool>>(false))
{
    settle->setSingleShot(true);
    settle->setInterval(settleMilliseconds);
    connect(settle, &QTimer::timeout, this, [this] { read(true); });
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    // A read of a large folder under way at exit would hold up the exit, which waits for the workers.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const auto stop = [gone = gone] {
            *gone = true;
            wakeHeldReads();
        };
        connect(app, &QCoreApplication::aboutToQuit, this, stop);
        connect(app, &QObject::destroyed, this, stop);
    }
    setFolders(folders);
}

PhotoLibrary::~PhotoLibrary()
{
    *gone = true;
    wakeHeldReads();
}

void PhotoLibrary::holdReadsForTesting(bool held)
{
    wakeHeldReads(held);
}

QStringList PhotoLibrary::defaultFolders()
{
    const QString home = QDir(QDir::homePath()).canonicalPath();
    QStringList folders;
    for (const QString &folder : {folderFrom("XDG_PICTURES_DIR", QStandardPaths::PicturesLocation),
                                  folderFrom("XDG_VIDEOS_DIR", QStandardPaths::MoviesLocation)}) {
        if (folder.isEmpty())
            continue;
        const QString canonical = QDir(folder).canonicalPath();
        const QString path = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
        if (path == home || path == QDir::rootPath() || folders.contains(path))
            continue;
        folders << path;
    }
    return folders;
}

void PhotoLibrary::setFolders(const QStringList &folders)
{
    // A folder inside another is read once, as part of the outer one.
    QStringList kept;
    for (const QString &folder : folders) {
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        const bool inside = std::any_of(folders.begin(), folders.end(), [&](const QString &other) {
            const QString outer = QDir::cleanPath(QDir(other).absolutePath());
            return outer != path && isBelow(path, outer);
        });
        if (!inside && !kept.contains(path))
            kept << path;
    }
    if (kept == roots && latest)
        return;
    const bool tell = !roots.isEmpty();
    roots = kept;
    // The folders themselves are followed at once, and those below them that are still wanted stay followed; the
    // rest of what lies below them once it has been read.
    const QStringList watched = watcher->directories();
    QStringList leave;
    for (const QString &folder : watched)
        if (std::none_of(roots.begin(), roots.end(), [&](const QString &root) { return isBelow(folder, root); }))
            leave << folder;
    if (!leave.isEmpty())
        watcher->removePaths(leave);
    QStringList present;
    for (const QString &root : roots)
        if (QFileInfo(root).isDir() && !watched.contains(root))
            present << root;
    if (!present.isEmpty())
        watcher->addPaths(present);
    read(tell);
}

void PhotoLibrary::read(bool tell)
{
    auto reading = std::make_shared<Reading>();
    reading->number = ++readings;
    reading->roots = roots;
    reading->tell = tell;
    if (latest) {
        latest->superseded = true;
        if (latest->roots != roots)
            latest->abandoned = true;
    }
    latest = reading;
    queue->async([reading, gone = gone, library = QPointer<PhotoLibrary>(this)] {
        waitWhileHeld(*gone);
        std::vector<MediaAsset> assets;
        QStringList folders;
        const bool complete = !reading->superseded && !*gone
                              && readFolders(
                                  reading->roots, [&] { return *gone || reading->abandoned; }, assets, folders);
        {
            std::lock_guard guard(reading->lock);
            reading->finished = true;
            reading->complete = complete;
            reading->assets = std::move(assets);
            reading->folders = std::move(folders);
        }
        reading->done.notify_all();
        if (complete)
            MainDispatch::async([reading, library] {
                if (library)
                    library->landed(reading);
            });
    });
}

void PhotoLibrary::landed(const std::shared_ptr<Reading> &reading)
{
    // Read for folders the library no longer looks at.
    if (reading->roots != roots)
        return;
    // A newer read may be in already, taken by a caller that waited for it.
    if (!take(*reading) && reading->number < takenNumber)
        return;
    const QPointer<PhotoLibrary> self(this);
    const bool wasTelling = telling;
    telling = true;
    if (reading->tell)
        emit photoLibraryDidChange();
    if (self)
        emit readTakenIn();
    if (self)
        telling = wasTelling;
}

bool PhotoLibrary::take(const Reading &reading) const
{
    if (reading.number <= takenNumber || reading.roots != roots)
        return false;
    taken = reading.assets;
    takenRoots = reading.roots;
    takenNumber = reading.number;
    // Folders made since the last read are followed from now on; those gone are let go.
    const QStringList watched = watcher->directories();
    const QSet<QString> wanted(reading.folders.begin(), reading.folders.end());
    const QSet<QString> had(watched.begin(), watched.end());
    QStringList leave;
    for (const QString &folder : watched)
        if (!wanted.contains(folder))
            leave << folder;
    if (!leave.isEmpty())
        watcher->removePaths(leave);
    QStringList follow;
    for (const QString &folder : reading.folders)
        if (!had.contains(folder))
            follow << folder;
    if (!follow.isEmpty())
        watcher->addPaths(follow);
    return true;
}

bool PhotoLibrary::canFetchWithoutWaiting() const
{
    if (!taken || takenRoots != roots)
        return false;
    // Observers being told of a read get that read, so that following a library that keeps changing never waits.
    if (telling)
        return true;
    return !settle->isActive() && !(latest && latest->number > takenNumber);
}

const std::vector<MediaAsset> &PhotoLibrary::assets() const
{
    if (canFetchWithoutWaiting())
        return *taken;
    // The caller needs the library as it stands now: files changed since the last read (or the present folders
    // were never read) are read at once, and that read, the newest, is waited for. Observers are still told of it.
    if (settle->isActive() || !latest || latest->roots != roots) {
        settle->stop();
        const_cast<PhotoLibrary *>(this)->read(true);
    }
    {
        std::unique_lock guard(latest->lock);
        latest->done.wait(guard, [this] { return latest->finished; });
    }
    if (latest->complete)
        take(*latest);
    if (!taken || takenRoots != roots) {
        taken.emplace();
        takenRoots = roots;
    }
    return *taken;
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> handler) const
{
    if (!handler)
        return;
    MainDispatch::async([handler = std::move(handler)] { handler(AuthorizationStatus::authorized); });
}

std::vector<MediaAsset> PhotoLibrary::fetchAssets(bool imagesOnly) const
{
    const std::vector<MediaAsset> &all = assets();
    if (!imagesOnly)
        return all;
    std::vector<MediaAsset> images;
    std::copy_if(all.begin(), all.end(), std::back_inserter(images),
                 [](const MediaAsset &asset) { return asset.mediaType == MediaAsset::MediaType::image; });
    return images;
}

std::vector<MediaAsset> PhotoLibrary::fetchAssets(const QStringList &localIdentifiers) const
{
    const QSet<QString> wanted(localIdentifiers.begin(), localIdentifiers.end());
    std::vector<MediaAsset> found;
    for (const MediaAsset &asset : assets())
        if (wanted.contains(asset.localIdentifier))
            found.push_back(asset);
    return found;
}

} // namespace Platform
