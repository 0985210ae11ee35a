#include "Platform/Media/MediaAsset.h"
#include "tests/support/OrientedPhotos.h"

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString fixtures = QStringLiteral(TALVIK_MEDIA_FIXTURES);

// A one-second red video: its first frame is red on the main thread and on a worker without an event loop of its own.
TEST(MediaAsset, FirstVideoFrameOnAnyThread)
{
    const auto asset = Platform::MediaAsset::file(fixtures + QStringLiteral("/red.mp4"));
    EXPECT_EQ(asset.localIdentifier, fixtures + QStringLiteral("/red.mp4"));
    const auto isRed = [](const std::optional<QImage> &frame) {
        if (!frame || frame->size() != QSize(64, 48))
            return false;
        const QColor middle = frame->pixelColor(32, 24);
        return middle.red() > 200 && middle.green() < 60 && middle.blue() < 60;
    };
    EXPECT_TRUE(isRed(Platform::firstVideoFrame(asset.url)));
    std::optional<QImage> onWorker;
    std::thread worker([&] { onWorker = Platform::firstVideoFrame(asset.url); });
    worker.join();
    EXPECT_TRUE(isRed(onWorker));
    EXPECT_NEAR(Platform::videoDuration(asset.url).value_or(0), 1.0, 0.1);
}

// A clip stored on its side with a note to turn it (as phones film upright): left red and right blue stored, shown
// turned a quarter against the clock, blue on top.
TEST(MediaAsset, FirstVideoFrameIsTurnedAsTheVideoSays)
{
    const auto frame = Platform::firstVideoFrame(QUrl::fromLocalFile(fixtures + QStringLiteral("/turned.mp4")));
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(48, 64));
    EXPECT_GT(frame->pixelColor(24, 8).blue(), 200);
    EXPECT_GT(frame->pixelColor(24, 56).red(), 200);
}

// A small file can declare a picture of any size: its still is bounded, so a gallery of such files cannot take
// gigabytes for its thumbnails (a 1 MB clip of 16000 x 12000 took 1.2 GB). The clip here is 8000 x 64, red.
TEST(MediaAsset, FirstVideoFrameOfAHugePictureIsBounded)
{
    const auto frame = Platform::firstVideoFrame(QUrl::fromLocalFile(fixtures + QStringLiteral("/wide.mp4")));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(4096, 33));
    EXPECT_GT(frame->pixelColor(2048, 16).red(), 200);
}

// Quitting while workers read video frames (the window closed over a grid of video thumbnails) ends the program,
// whether its event loop returns or main ends without one, and no worker's thread is still ending at its last step
// (where a sanitizer build's leak check would find what that thread still holds).
TEST(MediaAsset, QuittingWhileFramesAreReadEndsTheProgram)
{
    for (const QString &how : {QStringLiteral("quit"), QStringLiteral("return")}) {
        QProcess child;
        child.start(QStringLiteral(FRAME_AT_QUIT_HELPER), {fixtures + QStringLiteral("/red.mp4"), how});
        ASSERT_TRUE(child.waitForFinished(60000)) << how.toStdString();
        const std::string said = how.toStdString() + ": " + child.readAllStandardError().right(4000).toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said;
        EXPECT_EQ(child.exitCode(), 0) << said;
    }
}

TEST(MediaAsset, FilesThatAreNoMediaGiveNothing)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("note.mp4"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    EXPECT_FALSE(Platform::firstVideoFrame(QUrl::fromLocalFile(text), std::chrono::milliseconds(3000)));
    EXPECT_FALSE(Platform::firstVideoFrame(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.mp4")))));
    EXPECT_FALSE(Platform::firstVideoFrame(QUrl(QStringLiteral("https://example.org/a.mp4"))));
    EXPECT_FALSE(Platform::videoDuration(QUrl::fromLocalFile(text)));
    EXPECT_FALSE(Platform::loadImage(QUrl::fromLocalFile(text), QSize(10, 10)));
}

TEST(MediaAsset, PhotoIsScaledToFitTheTarget)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    QImage photo(400, 200, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(path));
    EXPECT_EQ(Platform::loadImage(QUrl::fromLocalFile(path), QSize(100, 100))->size(), QSize(100, 50));
    EXPECT_EQ(Platform::loadImage(QUrl::fromLocalFile(path), QSize())->size(), QSize(400, 200));
}

// A camera photo turned by its tag (48 x 32 stored, 32 x 48 shown for tags 5 to 8) fills a target as it is shown.
TEST(MediaAsset, TurnedPhotoIsFittedAsShown)
{
    QTemporaryDir folder;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestPhotos::jpegWithOrientation(orientation));
        file.close();
        const bool turned = orientation >= 5;
        const auto image = Platform::loadImage(QUrl::fromLocalFile(path), QSize(24, 96));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), turned ? QSize(24, 36) : QSize(24, 16));
    }
}

} // namespace
