#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Platform {

// A photo or video that the person picked from the desktop's files: the stand-in for a photo-library item. The
// local identifier names it in caches; for a file it is the file's absolute path.
struct MediaAsset {
    QString localIdentifier;
    QUrl url;

    static MediaAsset file(const QString &path);
};

// The picture of a photo file scaled to fit the target size (in pixels, keeping its proportions; an empty size
// gives it at its own size). None when the file is no image. Blocks the calling thread for the read.
std::optional<QImage> loadImage(const QUrl &url, const QSize &targetSize);

// The first frame of a video file, decoded through the multimedia backend (ffmpeg). None when the file has no
// readable video or nothing comes within the timeout. Blocks the calling thread, which may be a worker: it runs an
// event loop of its own meanwhile. Needs a QGuiApplication, as video frames are GPU-side objects.
std::optional<QImage> firstVideoFrame(const QUrl &url,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

} // namespace Platform
