#include "Platform/Media/MediaAsset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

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

// Arms the refusal for the application of the moment; true while reads may go on.
bool readsAllowed()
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
    return !quitting;
}

// Ends a read, also in the middle of reading the file, when its time is up or the application quits.
struct Deadline {
    std::chrono::steady_clock::time_point until;
    bool passed() const { return quitting || std::chrono::steady_clock::now() >= until; }
    static int interrupt(void *deadline) { return static_cast<const Deadline *>(deadline)->passed() ? 1 : 0; }
};

struct FormatDeleter {
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
struct CodecDeleter {
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;

// The container of a local file, its streams probed. Only the file itself is read: a file naming other files or
// addresses (a playlist) gets no further.
Format openLocalFile(const QUrl &url, const Deadline &deadline)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile() || !readsAllowed())
        return nullptr;
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return nullptr;
    raw->interrupt_callback = {&Deadline::interrupt, const_cast<Deadline *>(&deadline)};
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray path = QByteArrayLiteral("file:") + QFile::encodeName(url.toLocalFile());
    const int opened = avformat_open_input(&raw, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr; // avformat_open_input frees the context when it fails
    Format format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

std::optional<QImage> toImage(const AVFrame &frame, const AVStream &stream)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    SwsContext *scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return std::nullopt;
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    uint8_t *const planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    sws_freeContext(scaler);
    if (rows <= 0)
        return std::nullopt;
    // Phones film upright and note the turn beside the picture; the picture is shown as it was filmed.
    if (const auto *matrix =
            reinterpret_cast<const int32_t *>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
        const double turn = -av_display_rotation_get(matrix);
        if (!std::isfinite(turn))
            return image;
        const int quarter = int(std::lround(turn / 90.0)) % 4;
        if (quarter != 0)
            image = image.transformed(QTransform().rotate(90.0 * quarter));
    }
    return image;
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
    const Deadline deadline{std::chrono::steady_clock::now() + timeout};
    const Format format = openLocalFile(url, deadline);
    if (!format)
        return std::nullopt;
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return std::nullopt;
    const AVStream &stream = *format->streams[index];
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return std::nullopt;
    // Frame threads would hold the first picture back until each of them has a packet.
    codec->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    bool flushed = false;
    while (!deadline.passed()) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0)
            return toImage(*frame, stream);
        if (received != AVERROR(EAGAIN) || flushed)
            return std::nullopt;
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            // The end of the file: what the decoder still holds comes out now.
            flushed = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        // A damaged packet is skipped; a later one may still decode.
        if (packet->stream_index == index)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
    return std::nullopt;
}

std::optional<double> videoDuration(const QUrl &url, std::chrono::milliseconds timeout)
{
    const Deadline deadline{std::chrono::steady_clock::now() + timeout};
    const Format format = openLocalFile(url, deadline);
    if (!format || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return std::nullopt;
    return double(format->duration) / AV_TIME_BASE;
}

} // namespace Platform
