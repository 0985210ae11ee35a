#include "Platform/Media/MediaAsset.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>

namespace Platform {

namespace {

// The default GStreamer backend of the desktop may decode nothing without extra plug-ins; ffmpeg decodes everything
// we need. Chosen once, before the first player, unless the environment names a backend.
void chooseBackend()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    });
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

MediaAsset::MediaType mediaTypeOfFile(const QString &path)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    if (mime.startsWith(QLatin1String("image/")))
        return MediaAsset::MediaType::image;
    if (mime.startsWith(QLatin1String("video/")))
        return MediaAsset::MediaType::video;
    if (mime.startsWith(QLatin1String("audio/")))
        return MediaAsset::MediaType::audio;
    return MediaAsset::MediaType::unknown;
}

std::optional<QImage> loadImage(const QUrl &url, const QSize &targetSize)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QImageReader reader(url.toLocalFile());
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && !targetSize.isEmpty())
        reader.setScaledSize(natural.scaled(targetSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> firstVideoFrame(const QUrl &url, std::chrono::milliseconds timeout)
{
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    chooseBackend();
    QEventLoop loop;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    std::optional<QImage> frame;
    // The player may finish or fail inside setSource or play, before the loop runs.
    bool done = false;
    const auto finish = [&done, &loop] {
        done = true;
        loop.quit();
    };
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&frame, finish](const QVideoFrame &shown) {
        if (frame)
            return;
        QImage image = shown.toImage();
        if (image.isNull())
            return;
        frame = image.convertToFormat(QImage::Format_ARGB32);
        finish();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, finish);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [finish](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            finish();
    });
    QTimer::singleShot(timeout, &loop, finish);
    player.setSource(url);
    if (!done)
        player.play();
    if (!done)
        loop.exec();
    player.stop();
    return frame;
}

std::optional<double> videoDuration(const QUrl &url, std::chrono::milliseconds timeout)
{
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    chooseBackend();
    QEventLoop loop;
    QMediaPlayer player;
    std::optional<double> seconds;
    bool done = false;
    const auto finish = [&done, &loop] {
        done = true;
        loop.quit();
    };
    const auto read = [&player, &seconds, finish](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            if (player.duration() > 0)
                seconds = double(player.duration()) / 1000.0;
            finish();
        } else if (status == QMediaPlayer::InvalidMedia) {
            finish();
        }
    };
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, finish);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, read);
    QTimer::singleShot(timeout, &loop, finish);
    player.setSource(url);
    if (!done)
        read(player.mediaStatus());
    if (!done)
        loop.exec();
    return seconds;
}

} // namespace Platform
