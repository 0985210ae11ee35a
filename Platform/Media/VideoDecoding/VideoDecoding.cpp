// The module that reads videos with libavformat and libavcodec (see VideoDecoding.h).
#include "Platform/Media/VideoDecoding/VideoDecoding.h"

#include <QFile>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace Platform::VideoDecoding {

namespace {

// Ends a read, also in the middle of reading the file, when its time is up or the application quits.
struct Deadline {
    Limits limits;
    bool passed() const { return *limits.quitting || std::chrono::steady_clock::now() >= limits.until; }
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
Format openLocalFile(const QString &localPath, const Deadline &deadline)
{
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return nullptr;
    raw->interrupt_callback = {&Deadline::interrupt, const_cast<Deadline *>(&deadline)};
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray path = QByteArrayLiteral("file:") + QFile::encodeName(localPath);
    const int opened = avformat_open_input(&raw, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr; // avformat_open_input frees the context when it fails
    Format format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

// A still is shown and cached, never edited: a longer side beyond this only costs memory. A small file can declare
// a picture of any size (16000 x 12000 takes a megabyte), so larger pictures are scaled down while converted.
constexpr int largestStillSide = 4096;

std::optional<QImage> toImage(const AVFrame &frame, const AVStream &stream)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    QSize size(frame.width, frame.height);
    if (std::max(frame.width, frame.height) > largestStillSide) {
        const double ratio = double(largestStillSide) / double(std::max(frame.width, frame.height));
        size = QSize(std::max(1, int(std::lround(frame.width * ratio))),
                     std::max(1, int(std::lround(frame.height * ratio))));
    }
    SwsContext *scaler = sws_getContext(
        frame.width, frame.height, AVPixelFormat(frame.format), size.width(), size.height(), AV_PIX_FMT_RGB32,
        size.width() < frame.width ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) {
        sws_freeContext(scaler);
        return std::nullopt;
    }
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

// The module's object, made by Qt's plug-in loader.
class LibavReader final : public QObject, public Reader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_VIDEO_DECODING_READER_IID)
    Q_INTERFACES(Platform::VideoDecoding::Reader)
public:
    bool firstFrame(const QString &path, const Limits &limits, QImage &out) override;
    bool duration(const QString &path, const Limits &limits, double &seconds) override;
};

bool LibavReader::firstFrame(const QString &path, const Limits &limits, QImage &out)
{
    const Deadline deadline{limits};
    const Format format = openLocalFile(path, deadline);
    if (!format)
        return false;
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return false;
    const AVStream &stream = *format->streams[index];
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return false;
    // Frame threads would hold the first picture back until each of them has a packet.
    codec->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return false;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!packet || !frame)
        return false;
    bool flushed = false;
    while (!deadline.passed()) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0) {
            std::optional<QImage> image = toImage(*frame, stream);
            if (!image)
                return false;
            out = std::move(*image);
            return true;
        }
        if (received != AVERROR(EAGAIN) || flushed)
            return false;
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
    return false;
}

bool LibavReader::duration(const QString &path, const Limits &limits, double &seconds)
{
    const Deadline deadline{limits};
    const Format format = openLocalFile(path, deadline);
    if (!format || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return false;
    seconds = double(format->duration) / AV_TIME_BASE;
    return true;
}

} // namespace Platform::VideoDecoding

#include "VideoDecoding.moc"
