#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Talvik/PostDetail/MediaPlayerViewController.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/MediaLinks.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SilentRecording.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

namespace {

bool showsPlay(const MediaPlayerViewController &player)
{
    return player.playButton()->title() == QStringLiteral("Play")
           && player.player()->playbackState() != Platform::MediaPlayer::PlaybackState::playing;
}

class MediaPlayerFailures : public MediaLinkTest {
protected:
    // The player opened as the screens open it: shown, and told to play at once.
    static void open(MediaPlayerViewController &player)
    {
        player.loadViewIfNeeded();
        player.view()->resize(390, 700);
        player.view()->show();
        player.play();
    }

    static QUrl videoLink(const QString &key)
    {
        return media(key, MediaType::video, 12.0f).getPublicURL(QStringLiteral("h264_720h_aac192.mp4")).value();
    }
};

} // namespace

// A video that cannot be played (gone, a failing server, bytes that are no video, a storage that does not answer)
// does not show Pause for good over a black picture: the player goes back to Play, and Play asks for the video
// again.
TEST_F(MediaPlayerFailures, AnUnplayableVideoGoesBackToPlay)
{
    replies = unplayable();
    for (const QString &key : replies.keys()) {
        SCOPED_TRACE(key.toStdString());
        MediaPlayerViewController player(videoLink(key));
        open(player);
        ASSERT_TRUE(waitForTheLink());
        EXPECT_TRUE(waitUntil([&] { return showsPlay(player); }));
        settle();
        EXPECT_TRUE(showsPlay(player)) << "and stays there";
        EXPECT_EQ(player.positionLabel()->text(), QStringLiteral("0:00 / 0:00"));

        player.playButton()->click();
        EXPECT_TRUE(waitForTheLink()) << "Play asks for the video again";
        EXPECT_TRUE(waitUntil([&] { return showsPlay(player); }));
        settle();
        EXPECT_TRUE(showsPlay(player));
    }
}

// The network breaking off a video that plays stops it on Play; Play plays it again.
TEST_F(MediaPlayerFailures, ABreakWhilePlayingStopsOnPlay)
{
    QTemporaryDir dir;
    MediaPlayerViewController player(QUrl::fromLocalFile(silentRecording(dir, 30)));
    open(player);
    ASSERT_EQ(player.player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
    emit player.player()->errorOccurred(QStringLiteral("connection lost"));
    EXPECT_TRUE(waitUntil([&] { return showsPlay(player); }));
    settle();
    EXPECT_TRUE(showsPlay(player));

    player.playButton()->click();
    EXPECT_TRUE(waitUntil([&] { return player.player()->duration() > 0; })) << "the recording is opened again";
    EXPECT_EQ(player.player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
    EXPECT_EQ(player.playButton()->title(), QStringLiteral("Pause"));
    settle();
    EXPECT_EQ(player.player()->playbackState(), Platform::MediaPlayer::PlaybackState::playing);
}

// A video's server that accepts and never answers, or that stalls after the start: the window goes on handling
// events all the while; the player shows that it waits, not a time that does not move; once the server has sent
// nothing for the silence limit the player is back on Play, and Play asks for the video again.
TEST(MediaPlayerStalls, AStalledServerNeverHoldsUpTheWindow)
{
    QTemporaryDir dir;
    QFile file(silentRecording(dir, 30));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recording = file.readAll();
    Platform::MediaPlayer::setSilenceLimitForTesting(std::chrono::seconds(3));
    for (const StalledMediaServer::Stall &c : StalledMediaServer::stalls(recording)) {
        SCOPED_TRACE(c.name);
        StalledMediaServer server(c.head, std::chrono::seconds(8));
        MainThreadGaps gaps([&] { return server.holding(); });
        MediaPlayerViewController player(server.url(QStringLiteral("/video.wav")));
        player.loadViewIfNeeded();
        player.view()->resize(390, 700);
        player.view()->show();
        player.play();
        EXPECT_TRUE(waitUntil([&] { return player.waitingIndicator()->isAnimating(); }));
        EXPECT_TRUE(player.positionLabel()->isHidden()) << "no time that does not move";
        // Given up on the link: Play opens it anew. (A player that merely stopped for a moment shows Play too, and its
        // Play goes on with what it has.) The screen hears of the error on the turn after the player stops.
        EXPECT_TRUE(waitUntil([&] { return showsPlay(player) && player.player()->hasError(); }));
        settle();
        EXPECT_FALSE(player.waitingIndicator()->isAnimating());
        EXPECT_FALSE(player.positionLabel()->isHidden());
        gaps.print(std::string("video player, a server that ") + c.name);
        EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the server holds its connection";

        const int asked = server.connections();
        player.playButton()->click();
        EXPECT_TRUE(waitUntil([&] { return server.connections() > asked; })) << "Play asks again";
    }
    Platform::MediaPlayer::setSilenceLimitForTesting(std::chrono::seconds(15));
}

// The player of a video that cannot be played, as a person sees it once it has given up.
TEST_F(MediaPlayerFailures, FailedVideoPlayerScreens)
{
    replies = {{QStringLiteral("gone"), {404, QByteArray(), "text/plain"}}};
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        MediaPlayerViewController player(videoLink(QStringLiteral("gone")));
        open(player);
        ASSERT_TRUE(waitForTheLink());
        EXPECT_TRUE(waitUntil([&] { return showsPlay(player); }));
        settle();
        TestScreenshots::save(QStringLiteral("video-player-failed-%1x").arg(scale), player.view());
    }
    UIFont::setFontScale(1.0);
}

// The full-screen player's Play symbol grows with its title at twice the text size.
TEST(MediaPlayerSizes, PlaySymbolGrowsWithTheTextSize)
{
    const auto symbol = [](double scale) {
        UIFont::setFontScale(scale);
        MediaPlayerViewController player{QUrl()};
        player.loadViewIfNeeded();
        return player.playButton()->iconSize();
    };
    const QSize usual = symbol(1.0);
    const QSize large = symbol(2.0);
    UIFont::setFontScale(1.0);
    EXPECT_FALSE(usual.isEmpty());
    EXPECT_EQ(large, usual * 2);
}
