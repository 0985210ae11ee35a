#pragma once

#include "Platform/Media/MediaAsset.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace Platform {

class SerialDispatchQueue;

// The person's photo library on a desktop: every photo, video and sound below their XDG Pictures and Videos
// folders, followed as files come and go. Desktop files need no permission, so access is always granted.
// The folders are read on a worker (a Pictures folder may hold tens of thousands of files): when the library is made,
// when its folders change and after each change on disk. Each read is taken in on the main thread, in the order the
// reads were made; a read made for other folders than the present ones is dropped.
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    enum class AuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

    // The library of the person's XDG folders, made on first use on the main thread.
    static PhotoLibrary &shared();

    explicit PhotoLibrary(QStringList folders, QObject *parent = nullptr);
    ~PhotoLibrary() override;

    // XDG_PICTURES_DIR and XDG_VIDEOS_DIR when set, else the desktop's Pictures and Videos folders; never the home
    // folder itself (a desktop without these folders maps them there) and never one folder twice.
    static QStringList defaultFolders();

    QStringList folders() const { return roots; }
    // Looks at other folders from now on; observers hear of it as a change once the new folders have been read.
    void setFolders(const QStringList &folders);

    AuthorizationStatus authorizationStatus() const { return AuthorizationStatus::authorized; }
    // Answers on a later turn of the main thread, as the phone's library answers on a thread of its own.
    void requestAuthorization(std::function<void(AuthorizationStatus)> handler) const;

    // Every item below the folders, oldest first (by creation date, then by path). Where files changed since the
    // last read, this waits for a read that sees them, except inside photoLibraryDidChange, which gives the read it
    // tells of. With `imagesOnly` only photos; files of no media kind are never listed.
    std::vector<MediaAsset> fetchAssets(bool imagesOnly = false) const;
    // The items with these identifiers that the library holds, in library order; others are skipped.
    std::vector<MediaAsset> fetchAssets(const QStringList &localIdentifiers) const;
    // True when fetching answers at once: the present folders have been read and nothing changed since (or inside
    // photoLibraryDidChange and readTakenIn). A screen that must not wait fetches once it is, or on readTakenIn.
    bool canFetchWithoutWaiting() const;

    // While held, reads of every library wait on the worker before they begin, so that tests decide when a read
    // lands. A library that goes lets its held read end.
    static void holdReadsForTesting(bool held);

signals:
    // Something below the folders was added, removed or renamed, and the library has read it. Bursts of file
    // events come as one change.
    void photoLibraryDidChange();
    // A read of the present folders has been taken in, whether or not it is told of as a change; fetching inside
    // it answers with that read at once.
    void readTakenIn();

private:
    struct Reading;

    void read(bool tell);
    void landed(const std::shared_ptr<Reading> &reading);
    bool take(const Reading &reading) const;
    const std::vector<MediaAsset> &assets() const;

    QStringList roots;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *settle = nullptr;
    std::unique_ptr<SerialDispatchQueue> queue;
    // Set when the library goes, so that a read on the worker stops.
    std::shared_ptr<std::atomic<bool>> gone;
    std::shared_ptr<Reading> latest;
    std::uint64_t readings = 0;

    // The last read taken in, the folders it was made for and its number.
    mutable std::optional<std::vector<MediaAsset>> taken;
    mutable QStringList takenRoots;
    mutable std::uint64_t takenNumber = 0;
    bool telling = false;
};

} // namespace Platform
