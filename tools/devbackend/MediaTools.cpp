/*
 * Turns a stored original into the rendition named by a file name, and draws or synthesises sample
 * pictures, films and sound. A name is parsed into a shape and a size, matched against the
 * original's MIME type, and then answered from the cache directory or rendered into it. Picture
 * renditions of a video start from one still kept in that same directory. Cached files are named
 * after the rendition alone, so each original needs a cache directory of its own. ffmpeg is
 * optional for stills, while makeVideo and makeVoice depend on it.
 */
#include "tools/devbackend/MediaTools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtMath>

#include <filesystem>

namespace DevBackend::MediaTools {

namespace {

// width keeps the proportions, square and pngSquare crop to the middle, and frame is a square cut
// from a video's still. video and audio stand for the original itself.
enum class Shape { width, square, pngSquare, pngFull, frame, video, audio };

struct Parsed {
    Shape shape;
    // Edge length or width in pixels. It stays 0 for the fixed names, which carry no number.
    int size = 0;
};

// Reads a rendition name, or gives nothing for a form it does not know. "320w.jpg" becomes width
// 320, while "9w.jpg" and "0320w.jpg" do not match, since a number needs two to four digits and no
// leading zero. No accepted form contains a path separator, which matters because rendition() uses
// the name as a file name in the cache directory.
std::optional<Parsed> parse(const QString &name)
{
    static const QRegularExpression widthForm(QStringLiteral("^([1-9][0-9]{1,3})w\\.jpg$"));
    static const QRegularExpression squareForm(QStringLiteral("^([1-9][0-9]{1,3})s\\.jpg$"));
    static const QRegularExpression pngForm(QStringLiteral("^rgba_([1-9][0-9]{1,3})s\\.png$"));
    static const QRegularExpression frameForm(QStringLiteral("^vframe1_([1-9][0-9]{1,3})s\\.jpg$"));
    auto sized = [&](const QRegularExpression &re, Shape shape) -> std::optional<Parsed> {
        const QRegularExpressionMatch m = re.match(name);
        if (!m.hasMatch())
            return std::nullopt;
        const int size = m.captured(1).toInt();
        // Four digits would allow up to 9999. The limit bounds the memory and time one request can
        // cost, so "5000s.jpg" matches the pattern but is still refused.
        if (size > 4096)
            return std::nullopt;
        return Parsed{shape, size};
    };
    if (auto p = sized(widthForm, Shape::width))
        return p;
    if (auto p = sized(squareForm, Shape::square))
        return p;
    if (auto p = sized(pngForm, Shape::pngSquare))
        return p;
    if (auto p = sized(frameForm, Shape::frame))
        return p;
    if (name == QLatin1String("rgba_full.png"))
        return Parsed{Shape::pngFull};
    if (name == QLatin1String("h264_720h_aac192.mp4"))
        return Parsed{Shape::video};
    if (name == QLatin1String("audio_l3.mp3"))
        return Parsed{Shape::audio};
    return std::nullopt;
}

// Scales until the shorter side fits, then cuts the middle out of the longer one. A 640x320
// picture cropped to 100 is first scaled to 200x100 and then loses 50 pixels on the left and on
// the right. Smaller pictures are enlarged, so the result is always size by size.
QImage squareCrop(const QImage &image, int size)
{
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size);
}

// QSaveFile writes to a temporary file and puts it in place only at commit(). A failed or
// interrupted write therefore leaves no target behind, which rendition() relies on, as it takes an
// existing target for a finished one.
bool save(const QImage &image, const QString &path, const char *format)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, format, qstrcmp(format, "JPG") == 0 ? 85 : -1))
        return false;
    return file.commit();
}

// The still a video's picture renditions come from: its first frame, or a drawn stand-in without ffmpeg.
QImage videoStill(const QString &original, const QString &cacheDir, const QString &ffmpeg)
{
    const QString still = QDir(cacheDir).filePath(QStringLiteral("still.png"));
    // Requests for a video's renditions come in side by side: each makes its own still and the last one in place
    // replaces the file whole, so none reads a still that is half written.
    if (!QFileInfo::exists(still) && !ffmpeg.isEmpty()) {
        // The temporary file lies in the cache directory itself, so the rename stays within one
        // file system. If ffmpeg fails, the destructor removes it.
        QTemporaryFile partial(QDir(cacheDir).filePath(QStringLiteral("still.part-XXXXXX.png")));
        if (partial.open()
            && runFfmpeg(ffmpeg, {QStringLiteral("-i"), original, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                  QStringLiteral("-f"), QStringLiteral("image2"), partial.fileName()})) {
            // std::filesystem::rename replaces an existing file, whereas QFile::rename would
            // refuse to. An error is ignored because the load below then falls back to the
            // drawing.
            std::error_code ignored;
            std::filesystem::rename(QFile::encodeName(partial.fileName()).constData(),
                                    QFile::encodeName(still).constData(), ignored);
        }
    }
    // A missing or unreadable still ends up here as a null image. The drawing is not saved as the
    // still, so a later call tries ffmpeg again.
    QImage image(still);
    if (image.isNull())
        image = drawPhoto(640, 360, 7, QStringLiteral("▶"), QStringLiteral("video"));
    return image;
}

} // namespace

// Tells whether a medium of this type has the named rendition, and the content type to serve it
// with. "320w.jpg" of a video/mp4 gives image/jpeg, from its still, and of an audio file it gives
// nothing. Frame names are for videos only.
std::optional<RenditionKind> renditionKind(const QString &name, const QString &mediaMime)
{
    const std::optional<Parsed> p = parse(name);
    if (!p)
        return std::nullopt;
    const bool image = mediaMime.startsWith(QLatin1String("image/"));
    const bool video = mediaMime.startsWith(QLatin1String("video/"));
    const bool audio = mediaMime.startsWith(QLatin1String("audio/"));
    switch (p->shape) {
    case Shape::width:
    case Shape::square:
        if (image || video)
            return RenditionKind{QStringLiteral("image/jpeg")};
        break;
    case Shape::pngSquare:
    case Shape::pngFull:
        if (image || video)
            return RenditionKind{QStringLiteral("image/png")};
        break;
    case Shape::frame:
        if (video)
            return RenditionKind{QStringLiteral("image/jpeg")};
        break;
    case Shape::video:
        if (video)
            return RenditionKind{QStringLiteral("video/mp4")};
        break;
    case Shape::audio:
        if (audio)
            return RenditionKind{QStringLiteral("audio/mpeg")};
        break;
    }
    return std::nullopt;
}

// Returns the path of the finished file, or an empty string when the name does not suit the
// medium, the original is missing, or reading or writing fails. An existing cached file is
// returned without comparing it to the original, so an original must not change under the same
// cache directory.
QString rendition(const QString &original, const QString &mediaMime, const QString &cacheDir, const QString &name,
                  const QString &ffmpeg)
{
    const std::optional<Parsed> p = parse(name);
    if (!p || !renditionKind(name, mediaMime) || !QFileInfo::exists(original))
        return {};
    // Films and sound are stored in the form their renditions name.
    if (p->shape == Shape::video || p->shape == Shape::audio)
        return original;
    if (!QDir().mkpath(cacheDir))
        return {};
    const QString target = QDir(cacheDir).filePath(name);
    if (QFileInfo::exists(target))
        return target;

    const QImage source =
        mediaMime.startsWith(QLatin1String("video/")) ? videoStill(original, cacheDir, ffmpeg) : QImage(original);
    if (source.isNull())
        return {};
    QImage out;
    const char *format = "JPG";
    switch (p->shape) {
    case Shape::width:
        // Widths only shrink: a 200 pixel wide picture asked for as 320w stays 200 wide, unlike
        // the square forms, which enlarge.
        out = source.width() > p->size ? source.scaledToWidth(p->size, Qt::SmoothTransformation) : source;
        break;
    case Shape::square:
    case Shape::frame:
        out = squareCrop(source, p->size);
        break;
    case Shape::pngSquare:
        out = squareCrop(source, p->size).convertToFormat(QImage::Format_ARGB32);
        format = "PNG";
        break;
    case Shape::pngFull:
        out = source.convertToFormat(QImage::Format_ARGB32);
        format = "PNG";
        break;
    // Both shapes have returned the original by now. The cases are there to keep the switch
    // complete.
    case Shape::video:
    case Shape::audio:
        return {};
    }
    // JPEG has no alpha channel, so the picture is brought to an opaque format first. The PNG
    // forms keep theirs through ARGB32.
    if (format[0] == 'J')
        out = out.convertToFormat(QImage::Format_RGB32);
    return save(out, target, format) ? target : QString();
}

// A configured path that is not executable gives an empty string instead of falling back to the
// search path, so a wrong setting does not quietly pick another ffmpeg.
QString findFfmpeg(const QString &configured)
{
    if (!configured.isEmpty())
        return QFileInfo(configured).isExecutable() ? configured : QString();
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Runs ffmpeg and blocks the calling thread until it ends, for at most two minutes. -nostdin keeps
// it from waiting for input, and -y lets it write over an existing file, which videoStill needs
// because its temporary file already exists.
bool runFfmpeg(const QString &ffmpeg, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpeg, QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                      QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")}
                              + arguments);
    // The wait also fails when the program could not be started. As both channels are merged and
    // only errors are logged, the text read afterwards is ffmpeg's own account of the failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAll()).trimmed();
        // Still running here means the wait timed out.
        if (process.state() != QProcess::NotRunning)
            process.kill();
        return false;
    }
    return true;
}

// Draws a picture that depends only on its arguments, so the same variant gives the same scene
// again. variant should not be negative, as the hues derived from it must lie between 0 and 359.
// Variant 7 gives hue 329 and, 60 further round the circle, 29 for the far corner.
QImage drawPhoto(int width, int height, int variant, const QString &title, const QString &subtitle)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int hue = (variant * 47) % 360;
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 140));
    painter.fillRect(image.rect(), sky);

    // A few shapes so that every picture looks different and scaling shows real detail.
    const int unit = qMax(1, qMin(width, height) / 10);
    for (int i = 0; i < 5; ++i) {
        const int k = variant * 7 + i * 13;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv((hue + i * 40) % 360, 160, 230, 170));
        // The remainders scatter the shapes without random numbers. For variant 7 at 640x360, unit
        // is 36 and the first k is 49, which gives a circle 108 across at x 256, y 0.
        const QRectF box((k * 37 % 9) * width / 10.0, (k * 53 % 7) * height / 8.0, unit * (2 + k % 3),
                         unit * (2 + k % 4));
        if (i % 2 == 0)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, unit / 3.0, unit / 3.0);
    }
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 90));
    QPolygonF hills;
    hills << QPointF(0, height);
    // Nine points form a wavy skyline between 62 and 78 percent of the way down. The two bottom
    // corners added before and after close the shape. The pen is still off from the loop above, so
    // it has no outline.
    for (int x = 0; x <= 8; ++x)
        hills << QPointF(width * x / 8.0, height * (0.7 + 0.08 * qSin(variant + x)));
    hills << QPointF(width, height);
    painter.drawPolygon(hills);

    painter.setPen(Qt::white);
    QFont font = painter.font();
    // The lower bound keeps the text size valid for very small pictures, where the division could
    // reach 0.
    font.setPixelSize(qMax(8, height / 9));
    font.setBold(true);
    painter.setFont(font);
    const QRect textBox(unit / 2, unit / 2, width - unit, height - unit);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    font.setPixelSize(qMax(7, height / 16));
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(textBox, Qt::AlignRight | Qt::AlignBottom, subtitle);
    return image;
}

// Draws initials on a disc in a darker shade of the background's hue. At size 200 the disc is 168
// across with a margin of 16, and the letters are 80 pixels high.
QImage drawPortrait(int size, int variant, const QString &initials)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((variant * 83) % 360, 60, 245));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((variant * 83) % 360, 170, 170));
    painter.drawEllipse(QRectF(size * 0.08, size * 0.08, size * 0.84, size * 0.84));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, size * 2 / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, initials);
    return image;
}

// Encodes in memory, for callers that want the bytes rather than a file.
QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

bool makeVideo(const QString &ffmpeg, const QString &path, int height, int seconds, QString *error)
{
    // The yuv420p format needs even dimensions, so the width is rounded down to an even number:
    // height 720 gives 1280, and 480 gives 853 and then 852. The height is used as given and must
    // be even already.
    const int width = (height * 16 / 9) / 2 * 2;
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    // A test pattern and a beeping tone are generated by ffmpeg itself, so no source file is
    // needed. +faststart moves the index to the front of the file, so playback can begin before
    // all of it has arrived.
    return runFfmpeg(
        ffmpeg,
        {QStringLiteral("-f"),         QStringLiteral("lavfi"),
         QStringLiteral("-i"),         QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
         QStringLiteral("-f"),         QStringLiteral("lavfi"),
         QStringLiteral("-i"),         QStringLiteral("sine=frequency=330:beep_factor=4:duration=%1").arg(seconds),
         QStringLiteral("-c:v"),       QStringLiteral("libx264"),
         QStringLiteral("-preset"),    QStringLiteral("veryfast"),
         QStringLiteral("-pix_fmt"),   QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"),       QStringLiteral("aac"),
         QStringLiteral("-b:a"),       QStringLiteral("128k"),
         QStringLiteral("-shortest"),  QStringLiteral("-movflags"),
         QStringLiteral("+faststart"), QStringLiteral("-f"),
         QStringLiteral("mp4"),        path},
        error);
}

// Writes an MP3 from a formula that ffmpeg evaluates for each sample. The loudness factor moves
// between 0.2 and 1.0 and is halved by the leading 0.5, so the peak stays at half of full scale
// and does not clip.
bool makeVoice(const QString &ffmpeg, const QString &path, int seconds, QString *error)
{
    // A voice-like warble: a low tone whose pitch and loudness wander, like speech.
    const QString expression =
        QStringLiteral("aevalsrc=0.5*sin(2*PI*(160+40*sin(2*PI*3*t))*t)*(0.6+0.4*sin(2*PI*2.5*t)):s=22050:d=%1")
            .arg(seconds);
    return runFfmpeg(ffmpeg,
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), expression,
                      QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                      QStringLiteral("64k"), QStringLiteral("-f"), QStringLiteral("mp3"), path},
                     error);
}

} // namespace DevBackend::MediaTools
