#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// Media the backend makes: generated seed pictures, sound and film (through the ffmpeg program), and renditions
// derived from stored originals.
namespace DevBackend::MediaTools {

struct RenditionKind {
    QString mime;
};
// What a rendition name gives for a media item of the MIME type: "720w.jpg" (width), "64s.jpg" (square),
// "rgba_128s.png", "rgba_full.png", "vframe1_256s.jpg" (a video's first frame), "h264_720h_aac192.mp4",
// "audio_l3.mp3". None for names the item's kind does not have; a name that passes is safe as a file name.
std::optional<RenditionKind> renditionKind(const QString &name, const QString &mediaMime);

// The rendition's file, made from the original on first request and cached in the folder; empty on failure.
QString rendition(const QString &original, const QString &mediaMime, const QString &cacheDir, const QString &name,
                  const QString &ffmpeg);

// The ffmpeg program to use: the configured one, else the one on PATH; empty when there is none.
QString findFfmpeg(const QString &configured);
bool runFfmpeg(const QString &ffmpeg, const QStringList &arguments, QString *error = nullptr);

// A seed photo: a gradient with shapes, the title and the date drawn in.
QImage drawPhoto(int width, int height, int variant, const QString &title, const QString &subtitle);
// A portrait for a profile picture: initials on a coloured disc.
QImage drawPortrait(int size, int variant, const QString &initials);
QByteArray jpeg(const QImage &image, int quality = 85);

// A short H.264/AAC clip and an MP3 voice-like recording.
bool makeVideo(const QString &ffmpeg, const QString &path, int height, int seconds, QString *error = nullptr);
bool makeVoice(const QString &ffmpeg, const QString &path, int seconds, QString *error = nullptr);

} // namespace DevBackend::MediaTools
