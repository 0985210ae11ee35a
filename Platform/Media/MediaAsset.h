#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Platform {

// A photo or video among the desktop's files: the stand-in for a photo-library item. The local identifier is the
// file's absolute path; it comes from outside, so whatever is named after it (cache entries, copies) uses a hash.
struct MediaAsset {
    // The photo library's kinds of item, from the file's content type.
    enum class MediaType { unknown, image, video, audio };

    QString localIdentifier;
    QUrl url;
    MediaType mediaType = MediaType::unknown;
    // When the file was made (its last change where the file system keeps no birth time).
    QDateTime creationDate;

    static MediaAsset file(const QString &path);

    friend bool operator==(const MediaAsset &a, const MediaAsset &b) { return a.localIdentifier == b.localIdentifier; }
};

// The kind of a file by its content (its name where the content says nothing).
MediaAsset::MediaType mediaTypeOfFile(const QString &path);

// The picture of a photo file scaled to fit the target size (in pixels, keeping its proportions; an empty size
// gives it at its own size). None when the file is no image. Blocks the calling thread for the read.
std::optional<QImage> loadImage(const QUrl &url, const QSize &targetSize);

// The first frame of a video file, decoded on the calling thread (libavcodec), turned as the video is meant to be
// shown. None when the file has no readable video, when nothing comes within the timeout, and once the application
// has begun to quit (a read in flight then stops), so that workers reading thumbnails never hold up the exit.
std::optional<QImage> firstVideoFrame(const QUrl &url,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// The length of a video file in seconds, from its container; none when it cannot be read within the timeout or the
// application is quitting. Blocks the calling thread like firstVideoFrame.
std::optional<double> videoDuration(const QUrl &url,
                                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Whether the file reads as a movie: a video by its content alone, whatever its name says, with a length. Blocks the
// calling thread like videoDuration.
bool isReadableVideo(const QString &path);

} // namespace Platform
