#include "Platform/Media/MediaAsset.h"

#include "Platform/Foundation/Module.h"
#include "Platform/Media/VideoDecoding/VideoDecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

#include <atomic>
#include <memory>
#include <mutex>

namespace Platform {

namespace {

// Reads are refused from the moment the application starts quitting: queued thumbnail reads then end at once
// instead of holding the workers the application waits for at exit, and a read in flight stops at its next look.
std::mutex applicationLock;
QCoreApplication *watchedApplication = nullptr;
std::atomic<bool> quitting = false;

void applicationQuitting()
{
    quitting = true;
}

void applicationGone()
{
    std::lock_guard guard(applicationLock);
    quitting = true;
    // A later application (tests make one after another) is watched afresh, even at the same address.
    watchedApplication = nullptr;
}

// Arms the refusal for the application of the moment, once for each application.
void watchApplication()
{
    std::lock_guard guard(applicationLock);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app != watchedApplication) {
        watchedApplication = app;
        quitting = false;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, applicationQuitting, Qt::DirectConnection);
        // An application that ends without its event loop returning never says it is about to quit.
        qAddPostRoutine(applicationGone);
    }
}

// Armed as each application is made, never from a read: a read while the application is being destroyed, after it
// said it had gone, would arm it again and never be refused, and the exit would wait for the workers for good.
Q_COREAPP_STARTUP_FUNCTION(watchApplication)

// True while reads may go on (always in a program without an application).
bool readsAllowed()
{
    return !quitting;
}

// The video module, loaded once, on the first read; null when it cannot be loaded.
VideoDecoding::Reader *videoModule()
{
    static VideoDecoding::Reader *const module =
        moduleInterface<VideoDecoding::Reader>(QStringLiteral(PLATFORM_VIDEO_DECODING_MODULE));
    return module;
}

// The local path of a video that may be read now; none for anything else.
std::optional<QString> readablePath(const QUrl &url)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile() || !readsAllowed())
        return std::nullopt;
    return url.toLocalFile();
}

} // namespace

MediaAsset MediaAsset::file(const QString &path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    return {absolute, QUrl::fromLocalFile(absolute), mediaTypeOfFile(absolute), created.toUTC()};
}

namespace {

MediaAsset::MediaType mediaTypeOfMime(const QString &mime)
{
    if (mime.startsWith(QLatin1String("image/")))
        return MediaAsset::MediaType::image;
    if (mime.startsWith(QLatin1String("video/")))
        return MediaAsset::MediaType::video;
    if (mime.startsWith(QLatin1String("audio/")))
        return MediaAsset::MediaType::audio;
    return MediaAsset::MediaType::unknown;
}

} // namespace

MediaAsset::MediaType mediaTypeOfFile(const QString &path)
{
    return mediaTypeOfMime(QMimeDatabase().mimeTypeForFile(path).name());
}

bool isReadableVideo(const QString &path)
{
    return mediaTypeOfMime(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name())
               == MediaAsset::MediaType::video
           && videoDuration(QUrl::fromLocalFile(path)).has_value();
}

std::optional<QImage> loadImage(const QUrl &url, const QSize &targetSize)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QImageReader reader(url.toLocalFile());
    reader.setAutoTransform(true);
    // The reader scales the picture as stored, before its tag turns it; a picture turned a quarter is fitted as shown.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = reader.size();
    if (natural.isValid() && !targetSize.isEmpty()) {
        const QSize shown = turned ? natural.transposed() : natural;
        const QSize fitted = shown.scaled(targetSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> firstVideoFrame(const QUrl &url, std::chrono::milliseconds timeout)
{
    const VideoDecoding::Limits limits{std::chrono::steady_clock::now() + timeout, &quitting};
    const std::optional<QString> path = readablePath(url);
    if (!path || !videoModule())
        return std::nullopt;
    QImage frame;
    if (!videoModule()->firstFrame(*path, limits, frame))
        return std::nullopt;
    return frame;
}

std::optional<double> videoDuration(const QUrl &url, std::chrono::milliseconds timeout)
{
    const VideoDecoding::Limits limits{std::chrono::steady_clock::now() + timeout, &quitting};
    const std::optional<QString> path = readablePath(url);
    if (!path || !videoModule())
        return std::nullopt;
    double seconds = 0;
    if (!videoModule()->duration(*path, limits, seconds))
        return std::nullopt;
    return seconds;
}

} // namespace Platform
