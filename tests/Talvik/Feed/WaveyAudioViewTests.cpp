#include "Core/Extension/StringExt.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/PostDetail/CommentsTableViewCell.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/MediaLinks.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SilentRecording.h"
#include "tests/support/SoundDevice.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// One player in the whole app: starting a second view stops the first with its observers; stopping a view that is
// not the active one leaves the active one alone; going to the background pauses.
TEST(WaveyAudioView, OneActivePlayerAppWide)
{
    WithSoundDevice sound;
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(silentRecording(dir));
    WaveyAudioView first, second;
    EXPECT_FALSE(first.isVisible()) << "a view outside a cell opens no window of its own";
    first.initialize(url, 7.0f);
    second.initialize(url, 65.0f);
    EXPECT_EQ(first.durationLabel->text(), StringExt::fromTime(7.0f));
    EXPECT_EQ(second.durationLabel->text(), StringExt::fromTime(65.0f));
    ASSERT_TRUE(waitUntil([&] { return first.hasPlayer() && second.hasPlayer(); }));

    first.onTapPlay();
    EXPECT_EQ(WaveyAudioView::activePlayer(), &first);
    EXPECT_TRUE(first.playButton->isHidden());

    second.onTapPlay();
    EXPECT_EQ(WaveyAudioView::activePlayer(), &second);
    EXPECT_FALSE(first.hasPlayer()) << "the previous player is stopped, not only paused";
    EXPECT_FALSE(first.playButton->isHidden());
    EXPECT_TRUE(second.playButton->isHidden());

    first.stopPlayback();
    EXPECT_EQ(WaveyAudioView::activePlayer(), &second);

    // A stopped view plays again when tapped, and stops the other one in turn.
    first.onTapPlay();
    EXPECT_EQ(WaveyAudioView::activePlayer(), &first);
    EXPECT_TRUE(first.hasPlayer());
    EXPECT_TRUE(first.playButton->isHidden());
    EXPECT_FALSE(second.playButton->isHidden());
    second.onTapPlay();
    EXPECT_EQ(WaveyAudioView::activePlayer(), &second);

    NotificationCenterExt::post(NotificationNameExt::applicationEnteredBackground());
    EXPECT_FALSE(second.playButton->isHidden());
    EXPECT_TRUE(second.pauseButton->isHidden());
    EXPECT_TRUE(second.hasPlayer());

    second.stopPlayback();
    EXPECT_EQ(WaveyAudioView::activePlayer(), nullptr);
}

// A machine may have no sound device at all (a server, a container), or its device may have gone: a recording that
// cannot be heard does not start, and the control stays on Play instead of showing Pause at a time that never moves.
// Where a device is there the time runs.
TEST(WaveyAudioView, PlaysOnlyWhereItCanBeHeard)
{
    for (const bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice ? "with a sound device" : "without a sound device");
        std::optional<WithSoundDevice> sound;
        if (withDevice)
            sound.emplace();
        QTemporaryDir dir;
        WaveyAudioView view;
        view.initialize(QUrl::fromLocalFile(silentRecording(dir)), 7.0f);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.hasPlayer(); }));
        view.onTapPlay();
        if (withDevice) {
            EXPECT_TRUE(waitUntil([&] { return view.durationLabel->text() == StringExt::fromTime(std::int64_t(0)); }));
            EXPECT_EQ(WaveyAudioView::activePlayer(), &view);
        } else {
            EXPECT_FALSE(view.playButton->isHidden());
            EXPECT_TRUE(view.pauseButton->isHidden());
            EXPECT_EQ(WaveyAudioView::activePlayer(), nullptr);
            EXPECT_EQ(view.durationLabel->text(), StringExt::fromTime(7.0f));
        }
        view.stopPlayback();
    }
}

namespace {

bool showsPlay(const WaveyAudioView &view)
{
    return !view.playButton->isHidden() && view.pauseButton->isHidden();
}

// Recordings whose links the loopback server answers by their media key.
class WaveyAudioViewFailures : public MediaLinkTest {
protected:
    static Media recording(const QString &key, float seconds) { return media(key, MediaType::audio, seconds); }
    WithSoundDevice sound;
};

} // namespace

// A recording that cannot be played (gone, a failing server, bytes that are no sound, a storage that does not
// answer) does not stay on Pause: a tap leaves the view on Play with the recording's length, and the app's one
// player free for another recording.
TEST_F(WaveyAudioViewFailures, AnUnplayableRecordingStaysOnPlay)
{
    replies = unplayable();
    for (const QString &key : replies.keys()) {
        SCOPED_TRACE(key.toStdString());
        WaveyAudioView view;
        view.initialize(recording(key, 7.0f));
        view.show();
        ASSERT_TRUE(waitForTheLink());
        // The link is fetched and read off the main thread: the view gives up its player once the answer is in.
        ASSERT_TRUE(waitUntil([&] { return !view.hasPlayer(); }));
        server.clearRequests();
        view.onTapPlay();

        EXPECT_TRUE(waitUntil([&] { return showsPlay(view) && !view.hasPlayer(); }));
        EXPECT_EQ(WaveyAudioView::activePlayer(), nullptr);
        EXPECT_EQ(view.durationLabel->text(), StringExt::fromTime(7.0f));
        settle();
        EXPECT_TRUE(showsPlay(view));
        EXPECT_EQ(server.requests(path).size(), 1) << "each tap asks for the recording once more";
    }
}

// A recording that fails while another plays leaves the playing one alone.
TEST_F(WaveyAudioViewFailures, AFailureElsewhereLeavesThePlayingOneAlone)
{
    QTemporaryDir dir;
    replies = {{QStringLiteral("gone"), {404, QByteArray(), "text/plain"}}};
    WaveyAudioView playing, failing;
    playing.initialize(QUrl::fromLocalFile(silentRecording(dir, 30)), 30.0f);
    playing.show();
    ASSERT_TRUE(waitUntil([&] { return playing.hasPlayer(); }));
    playing.onTapPlay();

    failing.initialize(recording(QStringLiteral("gone"), 4.0f));
    failing.show();
    ASSERT_TRUE(waitForTheLink());
    EXPECT_TRUE(waitUntil([&] { return !failing.hasPlayer(); }));
    EXPECT_TRUE(showsPlay(failing));
    EXPECT_EQ(WaveyAudioView::activePlayer(), &playing);
    EXPECT_TRUE(playing.playButton->isHidden());
    EXPECT_TRUE(playing.isPlaying());
    playing.stopPlayback();
}

// What ends a recording that was playing: its end rewinds it and keeps it ready to play again; a break in the middle
// (the network dropped) gives the player up and shows the recording's length. Either way the view shows Play, and a
// tap plays it again. The player tells of both as it would: without a sound device the media back end's time does
// not run, so no recording reaches its end here, and a break cannot be timed.
TEST(WaveyAudioView, PlayingEndsAtTheEndOrABreak)
{
    WithSoundDevice sound;
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(silentRecording(dir, 30));
    struct Case {
        const char *name;
        std::function<void(Platform::MediaPlayer *)> end;
        bool keepsPlayer;
        QString label;
    };
    const Case cases[] = {
        {"end", [](Platform::MediaPlayer *player) { emit player->endOfMedia(); }, true, QStringLiteral("last tick")},
        {"break", [](Platform::MediaPlayer *player) { emit player->errorOccurred(QStringLiteral("connection lost")); },
         false, StringExt::fromTime(30.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WaveyAudioView view;
        view.initialize(url, 30.0f);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.hasPlayer(); }));
        view.onTapPlay();
        view.durationLabel->setText(QStringLiteral("last tick"));
        view.mediaPlayer()->setPosition(500);
        c.end(view.mediaPlayer());
        EXPECT_TRUE(waitUntil([&] { return showsPlay(view); }));
        settle();
        EXPECT_TRUE(showsPlay(view));
        EXPECT_FALSE(view.isPlaying());
        EXPECT_EQ(view.hasPlayer(), c.keepsPlayer);
        if (c.keepsPlayer) {
            EXPECT_EQ(view.mediaPlayer()->position(), 0);
        }
        EXPECT_EQ(view.durationLabel->text(), c.label);
        EXPECT_EQ(WaveyAudioView::activePlayer(), c.keepsPlayer ? &view : nullptr);

        view.onTapPlay();
        EXPECT_TRUE(view.playButton->isHidden());
        EXPECT_EQ(WaveyAudioView::activePlayer(), &view);
        view.stopPlayback();
    }
}

// A recording's server that accepts and never answers, or that stalls after the start of the recording: the window
// goes on handling events all the while; a tapped view shows that it waits, not a time that does not move; once the
// server has sent nothing for the silence limit the view is back on Play with the recording's length, and a tap
// asks for the recording again.
TEST(WaveyAudioViewStalls, AStalledServerNeverHoldsUpTheWindow)
{
    WithSoundDevice sound;
    QTemporaryDir dir;
    QFile file(silentRecording(dir, 30));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recording = file.readAll();
    Platform::MediaPlayer::setSilenceLimitForTesting(std::chrono::seconds(3));
    for (const StalledMediaServer::Stall &c : StalledMediaServer::stalls(recording)) {
        SCOPED_TRACE(c.name);
        StalledMediaServer server(c.head, std::chrono::seconds(8));
        MainThreadGaps gaps([&] { return server.holding(); });
        WaveyAudioView view;
        view.initialize(server.url(QStringLiteral("/voice.wav")), 30.0f);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.hasPlayer(); }));
        view.onTapPlay();
        EXPECT_TRUE(waitUntil([&] { return view.waitingIndicator->isAnimating(); }));
        EXPECT_TRUE(view.durationLabel->isHidden()) << "no time that does not move";
        EXPECT_TRUE(waitUntil([&] { return showsPlay(view) && !view.hasPlayer(); }));
        EXPECT_FALSE(view.waitingIndicator->isAnimating());
        EXPECT_FALSE(view.durationLabel->isHidden());
        EXPECT_EQ(view.durationLabel->text(), StringExt::fromTime(30.0f));
        gaps.print(std::string("voice comment, a server that ") + c.name);
        EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the server holds its connection";

        const int asked = server.connections();
        view.onTapPlay();
        EXPECT_TRUE(waitUntil([&] { return server.connections() > asked; })) << "a tap asks again";
        view.stopPlayback();
    }
    Platform::MediaPlayer::setSilenceLimitForTesting(std::chrono::seconds(15));
}

// A voice comment whose recording cannot be played, as its row shows it after a tap.
TEST_F(WaveyAudioViewFailures, FailedVoiceCommentScreens)
{
    replies = {{QStringLiteral("gone"), {404, QByteArray(), "text/plain"}}};
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        Comment comment;
        comment.id = 1;
        comment.text = QStringLiteral("listen to this");
        comment.posted = QDateTime::currentDateTimeUtc().addSecs(-60);
        comment.media = recording(QStringLiteral("gone"), 7.0f);
        CommentsTableViewCell cell;
        cell.initialize(comment, nullptr);
        cell.resize(390, cell.sizeHint().height());
        cell.show();
        ASSERT_TRUE(waitForTheLink());
        cell.voiceCommentView->onTapPlay();
        EXPECT_TRUE(waitUntil([&] { return showsPlay(*cell.voiceCommentView); }));
        settle();
        TestScreenshots::save(QStringLiteral("voice-comment-failed-%1x").arg(scale), &cell);
    }
    UIFont::setFontScale(1.0);
}

// At twice the text size the row's play and pause symbols are twice as large, and the view grows to hold them and the
// time whole, as the comment's row shows it.
TEST(WaveyAudioView, GrowsWithTheTextSize)
{
    struct Measured {
        int height = 0;
        QSize play;
        QSize pause;
    };
    const auto measure = [](double scale) {
        UIFont::setFontScale(scale);
        WaveyAudioView view;
        view.durationLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
        view.durationLabel->setText(StringExt::fromTime(65.0f));
        view.reset();
        for (UIButton *button : {view.playButton, view.pauseButton})
            EXPECT_GE(view.height(), button->sizeHint().height()) << scale;
        EXPECT_GE(view.height(), view.durationLabel->sizeHint().height()) << scale;
        return Measured{view.height(), view.playButton->iconSize(), view.pauseButton->iconSize()};
    };
    const Measured usual = measure(1.0);
    const Measured large = measure(2.0);
    UIFont::setFontScale(1.0);
    EXPECT_EQ(usual.height, 40);
    EXPECT_GE(large.height, usual.height * 2);
    EXPECT_EQ(large.play, usual.play * 2);
    EXPECT_EQ(large.pause, usual.pause * 2);
}
