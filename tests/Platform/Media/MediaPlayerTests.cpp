#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/MultimediaModule.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QProcess>

namespace {

const QString fixtures = QStringLiteral(TALVIK_MEDIA_FIXTURES);

} // namespace

// A one-second red video plays through the module: its length is told, its frames arrive as images, and its end is
// told once, after which the player stands stopped.
TEST(MediaPlayer, PlaysAVideoToItsEndWithFramesAsImages)
{
    Platform::MediaPlayer player(Platform::MediaPlayer::Output::soundAndPicture);
    qint64 duration = 0;
    QImage frame;
    int ends = 0;
    QString error;
    QObject::connect(&player, &Platform::MediaPlayer::durationChanged, [&](qint64 length) { duration = length; });
    QObject::connect(&player, &Platform::MediaPlayer::videoFrameChanged, [&](const QImage &image) { frame = image; });
    QObject::connect(&player, &Platform::MediaPlayer::endOfMedia, [&] { ++ends; });
    QObject::connect(&player, &Platform::MediaPlayer::errorOccurred, [&](const QString &reason) { error = reason; });
    player.setSource(QUrl::fromLocalFile(fixtures + QStringLiteral("/red.mp4")));
    player.play();

    ASSERT_TRUE(waitUntil([&] { return ends > 0; }, std::chrono::seconds(15))) << error.toStdString();
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(player.hasError());
    EXPECT_NEAR(double(duration), 1000.0, 100.0);
    ASSERT_FALSE(frame.isNull());
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.playbackState(), Platform::MediaPlayer::PlaybackState::stopped);
}

// A source the media back end cannot open is told on a later turn, also where the back end finds it within
// setSource(): a caller connected before setting the source hears of it, and may let the player go when it does.
TEST(MediaPlayer, AFailureIsToldOnALaterTurn)
{
    auto *player = new Platform::MediaPlayer;
    int errors = 0;
    QObject::connect(player, &Platform::MediaPlayer::errorOccurred, [&] {
        ++errors;
        delete player;
    });
    player->setSource(QUrl::fromLocalFile(fixtures + QStringLiteral("/missing.mp4")));
    EXPECT_EQ(errors, 0) << "not within setSource()";
    EXPECT_TRUE(waitUntil([&] { return errors > 0; }));
    settle();
    EXPECT_EQ(errors, 1);
}

// A player still playing when the program quits (held by a window open to the end) ends with the program: its
// thread does not outlive the application, and the player can still be let go of afterwards.
TEST(MediaPlayer, APlayerStillInUseEndsWithTheProgram)
{
    QProcess child;
    child.start(QStringLiteral(PLAYER_AT_QUIT_HELPER), {fixtures + QStringLiteral("/red.mp4")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// Where the module cannot load, a player says so instead of playing, and the machine counts as having no camera.
TEST(MediaPlayer, WithoutItsModulePlayersFailAndNoCameraIsThere)
{
    Platform::setMultimediaModuleForTesting(nullptr);
    {
        Platform::MediaPlayer player;
        QStringList errors;
        QObject::connect(&player, &Platform::MediaPlayer::errorOccurred,
                         [&](const QString &reason) { errors << reason; });
        const QUrl source = QUrl::fromLocalFile(fixtures + QStringLiteral("/red.mp4"));
        player.setSource(source);
        player.play();
        EXPECT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(player.hasError());
        EXPECT_FALSE(player.errorString().isEmpty());
        EXPECT_EQ(player.source(), source);
        EXPECT_EQ(player.playbackState(), Platform::MediaPlayer::PlaybackState::stopped);

        EXPECT_FALSE(Platform::CameraCapture::isAvailable());
        Platform::CameraCapture camera;
        camera.start();
        camera.startRecording(QStringLiteral("unused.mp4"));
        EXPECT_FALSE(camera.isRecording());
        camera.stop();
    }
    Platform::setMultimediaModuleForTesting(std::nullopt);
}
