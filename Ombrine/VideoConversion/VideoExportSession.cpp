/*
 * Writes a movie out as an MPEG-4 file with the FFmpeg libraries, blocking the calling thread
 * until it is done. An Exporter opens the input, sets up one Track per input stream, writes the
 * header, passes packets through and closes with the trailer. With the 1280x720 preset, pictures
 * are decoded, scaled and coded as H.264, and sound is recoded only if MPEG-4 cannot hold it;
 * otherwise the streams are copied as they are. Errors travel as a thrown Failure, which
 * exportSynchronously() turns into the session's status and message.
 */
#include "Ombrine/VideoConversion/VideoExportSession.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int maxLongSide = 1280;
constexpr int maxShortSide = 720;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct Failure {
    QString message;
};

// Only negative codes are errors in these libraries. Zero and positive results, such as a number
// of converted samples, pass.
void check(int code, const char *what)
{
    if (code < 0)
        throw Failure{QStringLiteral("%1: %2").arg(QLatin1String(what), avError(code))};
}

// Several of the free functions want the address of the pointer in order to null it. Here that is
// the deleter's own parameter, which is enough because the unique_ptr is giving the pointer up
// anyway.
struct CodecContextFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext *s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// The picture size within 1280x720 (720x1280 upright), aspect kept, never enlarged, both sides even.
std::pair<int, int> fittedSize(int width, int height)
{
    // A square picture counts as not upright and is fitted to the 720 side: 1000x1000 becomes
    // 720x720.
    const bool upright = height > width;
    const double boxWidth = upright ? maxShortSide : maxLongSide;
    const double boxHeight = upright ? maxLongSide : maxShortSide;
    // The smallest factor wins, so both sides fit and the cap of 1.0 prevents enlarging: 1920x1080
    // gets 2/3 and becomes 1280x720.
    const double scale = std::min({1.0, boxWidth / width, boxHeight / height});
    // Rounds down to an even number, as the 4:2:0 format halves the colour planes in both
    // directions: 361 gives 360. A very flat picture could reach 0, so 2 is the least: 4000x2 is
    // scaled by 0.32, and its height of 0.64 is raised to 2.
    const auto even = [](double side) { return std::max(2, int(side / 2) * 2); };
    return {even(width * scale), even(height * scale)};
}

// One input stream on its way into the output: copied, or decoded and coded again.
struct Track {
    // Both streams belong to their format contexts and are not freed here. A null output marks an
    // input stream that is left out of the export.
    AVStream *input = nullptr;
    AVStream *output = nullptr;
    // Empty for a copied stream; handle() and the flushing in run() tell the two kinds apart by
    // this.
    CodecContext decoder;
    CodecContext encoder;
    // Set only for pictures, while the resampler and the fifo are set only for sound.
    // drainDecoder() and flush() choose their path by that.
    std::unique_ptr<SwsContext, SwsFree> scaler;
    std::unique_ptr<SwrContext, SwrFree> resampler;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    Frame converted;
    // The number of samples handed to the encoder so far. The encoder's time base is one sample,
    // so this is also the next frame's timestamp: 0, 1024, 2048 with frames of 1024.
    int64_t nextAudioPts = 0;
};

class Exporter {
public:
    Exporter(const QString &source, const QString &target, bool reencode)
        : source(source.toUtf8())
        , target(target.toUtf8())
        , reencode(reencode)
    {
    }
    ~Exporter()
    {
        // Still null if run() failed before the output context was made. Closing the file here, on
        // success and failure alike, lets the session delete a partial file afterwards.
        if (out) {
            if (!(out->oformat->flags & AVFMT_NOFILE))
                avio_closep(&out->pb);
            avformat_free_context(out);
        }
        avformat_close_input(&in);
    }

    void run()
    {
        check(avformat_open_input(&in, source.constData(), nullptr, nullptr), "The video cannot be opened");
        check(avformat_find_stream_info(in, nullptr), "The video cannot be read");
        // A file with sound alone is refused before any output is set up.
        if (av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0)
            throw Failure{QStringLiteral("The file holds no video.")};
        check(avformat_alloc_output_context2(&out, nullptr, "mp4", target.constData()), "No MPEG-4 output");

        // One entry per input stream, skipped ones included, so a packet's stream index leads
        // straight to its track.
        tracks.resize(in->nb_streams);
        for (unsigned i = 0; i < in->nb_streams; ++i) {
            AVStream *stream = in->streams[i];
            const AVMediaType type = stream->codecpar->codec_type;
            // Subtitles, chapters' data and the like have no place in the export.
            if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
                continue;
            // Cover art is reported as a video stream, but it is a single still picture and would
            // become a second picture track.
            if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue;
            Track &track = tracks[i];
            track.input = stream;
            track.output = avformat_new_stream(out, nullptr);
            if (!track.output)
                throw Failure{QStringLiteral("No output stream")};
            // Only a clear yes counts as fitting; no and unknown do not. With recoding on, AAC
            // sound fits and is copied, while sound that does not fit is coded as AAC. Without
            // recoding, one audio or video stream that does not fit ends the export.
            const bool fits = avformat_query_codec(out->oformat, stream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
            if (reencode && type == AVMEDIA_TYPE_VIDEO)
                openVideoCoding(track);
            else if (reencode && !fits)
                openAudioCoding(track);
            else if (fits)
                copyParameters(track);
            else
                throw Failure{QStringLiteral("A stream of the video cannot be held in MPEG-4 as it is.")};
        }

        check(avio_open(&out->pb, target.constData(), AVIO_FLAG_WRITE), "The output cannot be written");
        // The streams must be complete by now. Writing the header may also change their time
        // bases, which is why timestamps are converted packet by packet later and not with values
        // remembered from the set-up.
        check(avformat_write_header(out, nullptr), "The output cannot be started");
        Packet packet(av_packet_alloc());
        for (;;) {
            // The end of the input is also reported as a negative code, so it is sorted out before
            // check() would throw.
            const int read = av_read_frame(in, packet.get());
            if (read == AVERROR_EOF)
                break;
            check(read, "The video cannot be read");
            Track &track = tracks[packet->stream_index];
            if (track.output)
                handle(track, packet.get());
            // Needed for packets that were decoded or skipped. A copied packet has already been
            // taken over by the muxer and is blank here, which does no harm.
            av_packet_unref(packet.get());
        }
        // Decoders and encoders hold back frames, so their rest must be written before the
        // trailer. Copied streams hold nothing back in this class.
        for (Track &track : tracks)
            if (track.decoder)
                flush(track);
        check(av_write_trailer(out), "The output cannot be finished");
    }

private:
    void copyParameters(Track &track)
    {
        check(avcodec_parameters_copy(track.output->codecpar, track.input->codecpar), "Stream copy");
        // The tag comes from the source container and may not be valid in MPEG-4; with 0 the muxer
        // picks one that is.
        track.output->codecpar->codec_tag = 0;
        track.output->time_base = track.input->time_base;
    }

    CodecContext openDecoder(AVStream *stream)
    {
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            throw Failure{QStringLiteral("No decoder for a stream of the video.")};
        CodecContext decoder(avcodec_alloc_context3(codec));
        check(avcodec_parameters_to_context(decoder.get(), stream->codecpar), "Decoder set-up");
        // Tells the decoder the unit of the packets' timestamps.
        decoder->pkt_timebase = stream->time_base;
        check(avcodec_open2(decoder.get(), codec, nullptr), "The decoder cannot be opened");
        return decoder;
    }

    // The last step of both encoder set-ups, called once size or sound format is set. The global
    // header flag has to be there before the encoder opens, and the stream parameters are taken
    // afterwards, because opening produces the codec's header data.
    void finishEncoder(Track &track, const AVCodec *codec, AVDictionary **options)
    {
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(track.encoder.get(), codec, options), "The encoder cannot be opened");
        check(avcodec_parameters_from_context(track.output->codecpar, track.encoder.get()), "Encoder parameters");
        track.output->time_base = track.encoder->time_base;
    }

    void openVideoCoding(Track &track)
    {
        track.decoder = openDecoder(track.input);
        // The preset and crf options below are libx264's names, so that encoder is asked for first
        // and another H.264 encoder is only the fallback.
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            throw Failure{QStringLiteral("No H.264 encoder is available.")};
        track.encoder.reset(avcodec_alloc_context3(codec));
        const auto [width, height] = fittedSize(track.decoder->width, track.decoder->height);
        track.encoder->width = width;
        track.encoder->height = height;
        // Stays right after scaling because both sides shrink by the same factor, apart from the
        // rounding to even numbers.
        track.encoder->sample_aspect_ratio = track.decoder->sample_aspect_ratio;
        track.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        // The same unit as the input's, so encodePicture() can hand on the decoded timestamps
        // unchanged.
        track.encoder->time_base = track.input->time_base;
        track.encoder->framerate = av_guess_frame_rate(in, track.input, nullptr);
        AVDictionary *options = nullptr;
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
        finishEncoder(track, codec, &options);
        // Entries the encoder did not use are still in the dictionary, so it is freed after
        // opening.
        av_dict_free(&options);
        track.scaler.reset(sws_getContext(track.decoder->width, track.decoder->height, track.decoder->pix_fmt, width,
                                          height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!track.scaler)
            throw Failure{QStringLiteral("The picture cannot be scaled.")};
        // One frame serves for all pictures of the track; encodePicture() fills it anew each time.
        track.converted.reset(av_frame_alloc());
        track.converted->format = AV_PIX_FMT_YUV420P;
        track.converted->width = width;
        track.converted->height = height;
        check(av_frame_get_buffer(track.converted.get(), 0), "Frame buffer");
    }

    void openAudioCoding(Track &track)
    {
        track.decoder = openDecoder(track.input);
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            throw Failure{QStringLiteral("No AAC encoder is available.")};
        track.encoder.reset(avcodec_alloc_context3(codec));
        check(av_channel_layout_copy(&track.encoder->ch_layout, &track.decoder->ch_layout), "Channel layout");
        // Rate and channel layout stay as decoded, so the resampler only has to change the sample
        // format to planar float.
        track.encoder->sample_rate = track.decoder->sample_rate;
        track.encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        track.encoder->bit_rate = 192000;
        // One tick per sample: at 48000 Hz a timestamp of 48000 is one second.
        track.encoder->time_base = AVRational{1, track.encoder->sample_rate};
        finishEncoder(track, codec, nullptr);
        SwrContext *resampler = nullptr;
        check(swr_alloc_set_opts2(&resampler, &track.encoder->ch_layout, track.encoder->sample_fmt,
                                  track.encoder->sample_rate, &track.decoder->ch_layout, track.decoder->sample_fmt,
                                  track.decoder->sample_rate, 0, nullptr),
              "Resampler");
        // Owned before it is initialised, so that a failing swr_init() does not leak it.
        track.resampler.reset(resampler);
        check(swr_init(resampler), "Resampler");
        // Comes after finishEncoder() because the frame size is known only once the encoder is
        // open. This is a starting size; the fifo grows when more is written.
        track.fifo.reset(av_audio_fifo_alloc(track.encoder->sample_fmt, track.encoder->ch_layout.nb_channels,
                                             track.encoder->frame_size));
    }

    void handle(Track &track, AVPacket *packet)
    {
        if (!track.decoder) {
            // A copied packet keeps its data and only changes its clock, for example from 300 in
            // units of 1/600 second to 9600 in units of 1/19200, both half a second.
            av_packet_rescale_ts(packet, track.input->time_base, track.output->time_base);
            packet->stream_index = track.output->index;
            // The byte position belonged to the source file; -1 means unknown.
            packet->pos = -1;
            check(av_interleaved_write_frame(out, packet), "The output cannot be written");
            return;
        }
        check(avcodec_send_packet(track.decoder.get(), packet), "The video cannot be decoded");
        // Emptied after each packet, so the decoder has room for the next one and send does not
        // refuse it.
        drainDecoder(track);
    }

    // Empties the chain from front to back: the null packet releases the decoder's last frames,
    // then the samples left in the fifo go out, and the null frame releases the encoder's last
    // packets. In another order, data would reach an encoder that has already been told of the
    // end.
    void flush(Track &track)
    {
        check(avcodec_send_packet(track.decoder.get(), nullptr), "The video cannot be decoded");
        drainDecoder(track);
        if (track.fifo)
            encodeAudio(track, true);
        check(avcodec_send_frame(track.encoder.get(), nullptr), "The video cannot be coded");
        writeEncoded(track);
    }

    void drainDecoder(Track &track)
    {
        Frame frame(av_frame_alloc());
        for (;;) {
            const int got = avcodec_receive_frame(track.decoder.get(), frame.get());
            // One packet can yield no frame, one or several. EAGAIN means that more input is
            // wanted, and the end code comes once flushing is complete; neither is a failure.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "The video cannot be decoded");
            if (track.scaler)
                encodePicture(track, frame.get());
            else
                queueSound(track, frame.get());
            av_frame_unref(frame.get());
        }
    }

    void encodePicture(Track &track, AVFrame *frame)
    {
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame a new buffer in that case, so the scaling does not overwrite a picture waiting to
        // be coded.
        check(av_frame_make_writable(track.converted.get()), "Frame buffer");
        sws_scale(track.scaler.get(), frame->data, frame->linesize, 0, frame->height, track.converted->data,
                  track.converted->linesize);
        // A timestamp the decoder derives when the frame's own is missing or unreliable.
        track.converted->pts = frame->best_effort_timestamp;
        check(avcodec_send_frame(track.encoder.get(), track.converted.get()), "The video cannot be coded");
        writeEncoded(track);
    }

    void queueSound(Track &track, AVFrame *frame)
    {
        // An upper bound that includes samples the resampler still holds; the number really
        // produced is what swr_convert() returns.
        const int capacity = swr_get_out_samples(track.resampler.get(), frame->nb_samples);
        uint8_t **samples = nullptr;
        check(av_samples_alloc_array_and_samples(&samples, nullptr, track.encoder->ch_layout.nb_channels, capacity,
                                                 track.encoder->sample_fmt, 0),
              "Sample buffer");
        const int converted = swr_convert(track.resampler.get(), samples, capacity,
                                          const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (converted > 0)
            av_audio_fifo_write(track.fifo.get(), reinterpret_cast<void **>(samples), converted);
        // The first entry owns the sample block of all channels, and the array of pointers is
        // freed separately. The result is checked only after both, so a failed conversion leaks
        // nothing.
        av_freep(&samples[0]);
        av_freep(&samples);
        check(converted, "The sound cannot be converted");
        encodeAudio(track, false);
    }

    // The AAC encoder takes frames of a fixed length; the rest waits for more sound or the end.
    void encodeAudio(Track &track, bool atEnd)
    {
        // With a length of 1024 and 2500 samples waiting, two full frames go out and 452 samples
        // stay. If nothing more comes, the call from flush() sends them as a last, shorter frame.
        const int length = track.encoder->frame_size;
        while (av_audio_fifo_size(track.fifo.get()) >= length || (atEnd && av_audio_fifo_size(track.fifo.get()) > 0)) {
            Frame frame(av_frame_alloc());
            frame->nb_samples = std::min(length, av_audio_fifo_size(track.fifo.get()));
            frame->format = track.encoder->sample_fmt;
            frame->sample_rate = track.encoder->sample_rate;
            check(av_channel_layout_copy(&frame->ch_layout, &track.encoder->ch_layout), "Channel layout");
            check(av_frame_get_buffer(frame.get(), 0), "Frame buffer");
            av_audio_fifo_read(track.fifo.get(), reinterpret_cast<void **>(frame->data), frame->nb_samples);
            frame->pts = track.nextAudioPts;
            track.nextAudioPts += frame->nb_samples;
            check(avcodec_send_frame(track.encoder.get(), frame.get()), "The sound cannot be coded");
            writeEncoded(track);
        }
    }

    // Collects whatever the encoder has ready, which may be nothing for the first pictures, as it
    // looks ahead. The timestamps go from the encoder's unit to the one the muxer settled on.
    void writeEncoded(Track &track)
    {
        Packet packet(av_packet_alloc());
        for (;;) {
            const int got = avcodec_receive_packet(track.encoder.get(), packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "The video cannot be coded");
            av_packet_rescale_ts(packet.get(), track.encoder->time_base, track.output->time_base);
            packet->stream_index = track.output->index;
            check(av_interleaved_write_frame(out, packet.get()), "The output cannot be written");
        }
    }

    // Kept as members so the UTF-8 bytes outlive the calls that take plain pointers to them.
    QByteArray source;
    QByteArray target;
    bool reencode;
    // Null until opened, and the destructor relies on that to clean up after a failure at any
    // step.
    AVFormatContext *in = nullptr;
    AVFormatContext *out = nullptr;
    std::vector<Track> tracks;
};

} // namespace

VideoExportSession::VideoExportSession(QString sourcePath, Preset preset, QUrl outputURL)
    : source(std::move(sourcePath))
    , chosenPreset(preset)
    , output(std::move(outputURL))
{
}

void VideoExportSession::exportSynchronously()
{
    // The libraries' own chatter stays out of the program's output; failures come back as the session's error.
    static std::once_flag quiet;
    // The log level is global to the FFmpeg libraries, so setting it once per process is enough.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    state = Status::exporting;
    const QString target = output.toLocalFile();
    try {
        // The temporary Exporter is destroyed before the next statement, so the output file is
        // closed by the time the status says completed. After a throw it is gone before the
        // handler runs, and the partial file can be removed.
        Exporter(source, target, chosenPreset == Preset::hd1280x720).run();
        state = Status::completed;
    } catch (const Failure &f) {
        failure = f.message;
        state = Status::failed;
        QFile::remove(target);
    }
}
