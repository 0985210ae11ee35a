// Exports of clips the test makes with the ffmpeg tool: streams copied into MPEG-4 as they are, or the picture
// coded again as H.264 within 1280x720 once the file reaches the size limit.
#include "Ombrine/VideoConversion/VideoHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <future>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using Preset = VideoExportSession::Preset;
using Status = VideoExportSession::Status;

// What a file holds, as libavformat reads it.
struct Probe {
    QString container;
    QString video;
    int width = 0;
    int height = 0;
    QString audio;
};

// A file that cannot be opened gives an empty Probe, with blank names and zero sizes, so the
// comparisons in the test fail instead of reading through a null context. If a file held several
// streams of one kind, the last would be the one reported.
Probe probe(const QString &path)
{
    Probe found;
    AVFormatContext *context = nullptr;
    // On failure avformat_open_input frees the context itself, so the early return has nothing to
    // close.
    if (avformat_open_input(&context, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return found;
    avformat_find_stream_info(context, nullptr);
    found.container = QString::fromUtf8(context->iformat->name);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *codec = context->streams[i]->codecpar;
        const QString name = QString::fromUtf8(avcodec_get_name(codec->codec_id));
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            found.video = name;
            found.width = codec->width;
            found.height = codec->height;
        } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            found.audio = name;
        }
    }
    avformat_close_input(&context);
    return found;
}

// Turns the callback into a return value, so that a test can read the finished session line by
// line. No limit means the size is not considered.
std::shared_ptr<VideoExportSession> convert(const QString &path, std::optional<qint64> limit)
{
    // The callback writes to this local by reference, which holds because the function does not
    // return before the value is set. A second call of the callback would throw, as a promise
    // takes one value.
    std::promise<std::shared_ptr<VideoExportSession>> ended;
    VideoHelpers::convertToMP4(QUrl::fromLocalFile(path), limit,
                               [&](const std::shared_ptr<VideoExportSession> &session) { ended.set_value(session); });
    // Blocks without running an event loop: a callback that had to be delivered through this
    // thread's loop would never arrive, and the test would hang.
    return ended.get_future().get();
}

// The clips are made once and shared by the whole suite, since coding them is slow. Tests read
// them and write only files of their own beside them, so the order of the tests does not matter.
class VideoHelpersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that its deletion in TearDownTestSuite, not the end of the program,
        // removes the folder and the clips in it.
        folder = new QTemporaryDir;
        // A second of landscape picture with AAC sound, and one of upright picture with PCM sound.
        landscape = make(QStringLiteral("landscape.mov"), QStringLiteral("1920x1080"), QStringLiteral("aac"));
        upright = make(QStringLiteral("upright.mov"), QStringLiteral("1080x1920"), QStringLiteral("pcm_s16le"));
    }
    static void TearDownTestSuite() { delete folder; }

    // Returns the path whether or not ffmpeg succeeded; SetUp is where a missing clip is noticed.
    // The extension in the name picks the container.
    static QString make(const QString &name, const QString &size, const QString &sound)
    {
        const QString path = folder->filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=1:rate=12:size=") + size, QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                      QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), sound, path});
        // Gives up after a minute, or at once if the tool could not be started.
        ffmpeg.waitForFinished(60000);
        return path;
    }

    void SetUp() override
    {
        // QFileInfo gives size 0 for a file that does not exist, so this catches both a missing
        // and an empty clip. A fatal failure here keeps the test's body from running.
        ASSERT_TRUE(QFileInfo(landscape).size() > 0 && QFileInfo(upright).size() > 0) << "ffmpeg made no clips";
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline QString landscape;
    static inline QString upright;
};

TEST_F(VideoHelpersTest, theLimitDecidesBetweenCopyingAndCodingAgainWithin1280x720)
{
    // Measured from the real clip so that the cases sit exactly on the boundary: a limit of size +
    // 1 is not reached and the streams are copied, while a limit equal to size already counts as
    // reached.
    const qint64 size = QFileInfo(landscape).size();
    struct Case {
        QString source;
        std::optional<qint64> limit;
        Preset preset;
        // Its container stays blank in the cases, as the loop checks that by itself.
        Probe expected;
    };
    // Coding again scales both sides by 2/3: 1920x1080 becomes 1280x720, and 1080x1920 becomes
    // 720x1280. A limit of 1 byte is reached by any clip that SetUp lets through.
    const QList<Case> cases = {
        {landscape,
         std::nullopt,
         Preset::passthrough,
         {{}, QStringLiteral("mpeg4"), 1920, 1080, QStringLiteral("aac")}},
        {landscape, size + 1, Preset::passthrough, {{}, QStringLiteral("mpeg4"), 1920, 1080, QStringLiteral("aac")}},
        {landscape, size, Preset::hd1280x720, {{}, QStringLiteral("h264"), 1280, 720, QStringLiteral("aac")}},
        // Upright stays upright, and sound MPEG-4 cannot hold is coded as AAC.
        {upright, 1, Preset::hd1280x720, {{}, QStringLiteral("h264"), 720, 1280, QStringLiteral("aac")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QFileInfo(c.source).fileName() + QStringLiteral(" limit ")
                                + (c.limit ? QString::number(*c.limit) : QStringLiteral("none"))));
        const auto session = convert(c.source, c.limit);
        EXPECT_EQ(session->preset(), c.preset);
        // Fatal, because without a finished export there is no file to probe; it also ends the
        // remaining cases.
        ASSERT_EQ(session->status(), Status::completed) << qPrintable(session->error());
        const QString output = session->outputURL().toLocalFile();
        EXPECT_EQ(QFileInfo(output).absolutePath(), QDir(VideoHelpers::documentsPath()).absolutePath());
        EXPECT_TRUE(output.endsWith(QStringLiteral(".mp4")));
        const Probe found = probe(output);
        // libavformat names this demuxer by a comma-separated list that includes mp4, so the name
        // is searched, not compared.
        EXPECT_TRUE(found.container.contains(QStringLiteral("mp4"))) << qPrintable(found.container);
        EXPECT_EQ(found.video, c.expected.video);
        EXPECT_EQ(found.width, c.expected.width);
        EXPECT_EQ(found.height, c.expected.height);
        EXPECT_EQ(found.audio, c.expected.audio);
    }
}

TEST_F(VideoHelpersTest, whatCannotBeExportedFailsAndLeavesNoFile)
{
    // Named like a movie, so that only its content can make the export fail.
    const QString text = folder->filePath(QStringLiteral("notes.mov"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    // Closing flushes the text to disk before the exporter opens the file.
    file.close();
    struct Case {
        QString source;
        std::optional<qint64> limit;
        Preset preset;
    };
    const QList<Case> cases = {
        // A size that cannot be read counts as reaching the limit.
        {folder->filePath(QStringLiteral("missing.mov")), 100, Preset::hd1280x720},
        {text, std::nullopt, Preset::passthrough},
        // PCM sound has no place in MPEG-4 as it is.
        {upright, std::nullopt, Preset::passthrough},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QFileInfo(c.source).fileName()));
        const auto session = convert(c.source, c.limit);
        EXPECT_EQ(session->preset(), c.preset);
        EXPECT_EQ(session->status(), Status::failed);
        EXPECT_FALSE(session->error().isEmpty());
        // Holds as well when the failed session has no output URL, since an empty path never
        // exists.
        EXPECT_FALSE(QFile::exists(session->outputURL().toLocalFile()));
    }
}

TEST_F(VideoHelpersTest, everyExportIsANewFile)
{
    // The same source twice, so a name derived from the source alone would collide.
    const auto first = convert(landscape, std::nullopt);
    const auto second = convert(landscape, std::nullopt);
    EXPECT_NE(first->outputURL(), second->outputURL());
    EXPECT_TRUE(QFile::exists(first->outputURL().toLocalFile()));
    EXPECT_TRUE(QFile::exists(second->outputURL().toLocalFile()));
    // Only the last suffix is dropped, so the 64 characters are the name without .mp4.
    EXPECT_EQ(QFileInfo(first->outputURL().fileName()).completeBaseName().size(), 64);
}

} // namespace
