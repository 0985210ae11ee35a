#include "Platform/Media/PhotoLibrary.h"

#include "Platform/Foundation/Dispatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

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

} // namespace

PhotoLibrary &PhotoLibrary::shared()
{
    static PhotoLibrary *library = new PhotoLibrary(defaultFolders());
    return *library;
}

PhotoLibrary::PhotoLibrary(QStringList folders, QObject *parent)
    : QObject(parent)
    , watcher(new QFileSystemWatcher(this))
    , settle(new QTimer(this))
{
    settle->setSingleShot(true);
    settle->setInterval(settleMilliseconds);
    connect(settle, &QTimer::timeout, this, [this] {
        watchFolders();
        emit photoLibraryDidChange();
    });
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    setFolders(folders);
}

PhotoLibrary::~PhotoLibrary() = default;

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
    const bool changed = !roots.isEmpty() && kept != roots;
    roots = kept;
    watchFolders();
    if (changed)
        emit photoLibraryDidChange();
}

void PhotoLibrary::watchFolders()
{
    // The watcher sees only the folders it is given, not what is below them, so every subfolder is watched too;
    // folders made since the last change are picked up here.
    QStringList wanted;
    for (const QString &root : roots) {
        if (!QFileInfo(root).isDir())
            continue;
        wanted << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            wanted << it.next();
    }
    const QStringList watched = watcher->directories();
    QStringList gone;
    for (const QString &folder : watched)
        if (!wanted.contains(folder))
            gone << folder;
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    QStringList added;
    for (const QString &folder : wanted)
        if (!watched.contains(folder))
            added << folder;
    if (!added.isEmpty())
        watcher->addPaths(added);
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> handler) const
{
    if (!handler)
        return;
    MainDispatch::async([handler = std::move(handler)] { handler(AuthorizationStatus::authorized); });
}

std::vector<MediaAsset> PhotoLibrary::fetchAssets(bool imagesOnly) const
{
    std::vector<MediaAsset> assets;
    for (const QString &root : roots) {
        QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            MediaAsset asset = MediaAsset::file(it.next());
            if (asset.mediaType == MediaAsset::MediaType::unknown)
                continue;
            if (imagesOnly && asset.mediaType != MediaAsset::MediaType::image)
                continue;
            assets.push_back(std::move(asset));
        }
    }
    std::sort(assets.begin(), assets.end(), [](const MediaAsset &a, const MediaAsset &b) {
        if (a.creationDate != b.creationDate)
            return a.creationDate < b.creationDate;
        return a.localIdentifier < b.localIdentifier;
    });
    return assets;
}

std::vector<MediaAsset> PhotoLibrary::fetchAssets(const QStringList &localIdentifiers) const
{
    std::vector<MediaAsset> found;
    for (MediaAsset &asset : fetchAssets(false))
        if (localIdentifiers.contains(asset.localIdentifier))
            found.push_back(std::move(asset));
    return found;
}

} // namespace Platform
