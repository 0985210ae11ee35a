#pragma once

#include "Platform/Media/MediaAsset.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace Platform {

// The person's photo library on a desktop: every photo, video and sound below their XDG Pictures and Videos
// folders, followed as files come and go. Desktop files need no permission, so access is always granted.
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
    // Looks at other folders from now on; observers hear of it as a change.
    void setFolders(const QStringList &folders);

    AuthorizationStatus authorizationStatus() const { return AuthorizationStatus::authorized; }
    // Answers on a later turn of the main thread, as the phone's library answers on a thread of its own.
    void requestAuthorization(std::function<void(AuthorizationStatus)> handler) const;

    // Every item below the folders, oldest first (by creation date, then by path), read now. With `imagesOnly`
    // only photos; files of no media kind are never listed.
    std::vector<MediaAsset> fetchAssets(bool imagesOnly = false) const;
    // The items with these identifiers that the library holds, in library order; others are skipped.
    std::vector<MediaAsset> fetchAssets(const QStringList &localIdentifiers) const;

signals:
    // Something below the folders was added, removed or renamed. Bursts of file events come as one change.
    void photoLibraryDidChange();

private:
    void watchFolders();

    QStringList roots;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *settle = nullptr;
};

} // namespace Platform
