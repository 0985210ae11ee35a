#include "Core/Extension/StringExt.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "tests/support/SilentRecording.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// One player in the whole app: starting a second view stops the first with its observers; stopping a view that is
// not the active one leaves the active one alone; going to the background pauses.
TEST(WaveyAudioView, OneActivePlayerAppWide)
{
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

// A machine may have no sound device at all (a server, a container): playing then shows its time and keeps the app
// alive instead of feeding audio to an output that was never opened.
TEST(WaveyAudioView, PlaysThroughATickWhereverItRuns)
{
    QTemporaryDir dir;
    WaveyAudioView view;
    view.initialize(QUrl::fromLocalFile(silentRecording(dir)), 7.0f);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.hasPlayer(); }));
    view.onTapPlay();
    EXPECT_TRUE(waitUntil([&] { return view.durationLabel->text() == StringExt::fromTime(std::int64_t(0)); }));
    EXPECT_EQ(WaveyAudioView::activePlayer(), &view);
    view.stopPlayback();
}
