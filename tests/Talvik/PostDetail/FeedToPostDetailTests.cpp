#include "Core/Extension/StringExt.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/NoAccount.h"
#include "tests/support/RouteTables.h"
#include "tests/support/SoundDevice.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

// The demo relative's feed on screen, against the local backend.
class FeedToPostDetail : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIViewAnimation::setAnimationsEnabled(false);
        forgetTheAccount();
        backend = std::make_unique<E2EBackend>();
        ASSERT_TRUE(backend->isRunning()) << qPrintable(backend->error());
        ASSERT_TRUE(backend->storeLogin());
        backend->logInApp();
        navigation = std::dynamic_pointer_cast<FeedNavigationController>(
            MainStoryboard::storyboard()->instantiateViewController(QStringLiteral("FeedNavigationController")));
        ASSERT_TRUE(navigation);
        feed = std::dynamic_pointer_cast<FeedTableViewController>(navigation->topViewController());
        ASSERT_TRUE(feed);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ASSERT_TRUE(
            waitUntil([&] { return feed->initialLoadComplete() && !Account::current()->feed().isLoading(); }, 10s));
    }
    void TearDown() override
    {
        if (window)
            window->setHidden(true);
    }

    std::unique_ptr<E2EBackend> backend;
    std::shared_ptr<FeedNavigationController> navigation;
    std::shared_ptr<FeedTableViewController> feed;
    std::shared_ptr<UIWindow> window;
};

// A double click on a row opens the post once; the feed's own storyboard holds the road.
TEST_F(FeedToPostDetail, ADoubleTapOpensThePostOnce)
{
    ASSERT_FALSE(feed->posts().isEmpty());
    feed->didSelectRowAt(*feed->tableView(), {0, 0});
    feed->didSelectRowAt(*feed->tableView(), {0, 0});
    QCoreApplication::processEvents();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PostDetailViewController>(navigation->topViewController()));
}

// The road from the feed: a tapped post opens in full, a comment written there reaches the feed's copy, and the
// post's picture opens full screen.
TEST_F(FeedToPostDetail, OpenCommentAndViewThePhoto)
{
    // A comment is sent only while the network is up.
    const RouteTables online{true};
    // A photo that may be commented on, with a voice comment among those the feed carries.
    const auto hasVoice = [](const Post &post) {
        return std::any_of(post.comments.begin(), post.comments.end(), [](const Comment &c) { return c.media; });
    };
    int row = -1;
    for (int i = 0; i < feed->posts().size(); ++i)
        if (feed->posts().at(i).commentsAllowed && feed->posts().at(i).media.type == MediaType::image
            && hasVoice(feed->posts().at(i))) {
            row = i;
            break;
        }
    ASSERT_GE(row, 0) << "the seed has a voice comment on a photo";
    const Post tapped = feed->posts().at(row);

    feed->didSelectRowAt(*feed->tableView(), {0, row});
    QCoreApplication::processEvents();
    auto detail = std::dynamic_pointer_cast<PostDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail) << "the feed opens the post";
    ASSERT_TRUE(detail->data);
    EXPECT_EQ(detail->data->postID, tapped.id);
    ASSERT_TRUE(detail->post());
    EXPECT_EQ(detail->post()->id, tapped.id) << "shown at once from the feed's copy";

    // The voice comment plays in its row: the pause button comes up and its time runs.
    WithSoundDevice sound;
    bool fetched = false;
    detail->fetchPost([&] { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }, 10s));
    settle();
    int voiceRow = -1;
    for (int i = 0; i < detail->post()->comments.size(); ++i)
        if (detail->post()->comments.at(i).media)
            voiceRow = i;
    ASSERT_GE(voiceRow, 0);
    detail->tableView()->scrollToRow({0, voiceRow}, UITableView::ScrollPosition::middle, false);
    settle();
    auto *voiceCell = dynamic_cast<CommentsTableViewCell *>(detail->tableView()->cellForRow({0, voiceRow}));
    ASSERT_TRUE(voiceCell);
    WaveyAudioView *voice = voiceCell->voiceCommentView;
    ASSERT_TRUE(waitUntil([&] { return voice->hasPlayer(); }, 10s));
    ASSERT_TRUE(voice->playButton->isVisible());
    voice->playButton->click();
    EXPECT_TRUE(voice->pauseButton->isVisible());
    EXPECT_EQ(WaveyAudioView::activePlayer(), voice);
    // The recording comes from the backend and plays, silently on a machine whose sound device is a stand-in.
    Platform::MediaPlayer *player = voice->mediaPlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(waitUntil([&] { return voice->isPlaying() && player->duration() > 0; }, 10s)) << "loaded and playing";
    EXPECT_EQ(player->errorString(), QString());
    EXPECT_TRUE(player->source().toString().contains(WaveyAudioView::sizeSpec));
    EXPECT_TRUE(waitUntil([&] { return voice->durationLabel->text() == StringExt::fromTime(std::int64_t(0)); }, 5s))
        << "the time runs from the start instead of the length";
    voice->onTapPause();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_TRUE(voice->playButton->isVisible());

    detail->onTapComment();
    QCoreApplication::processEvents();
    ASSERT_TRUE(detail->composer());
    detail->composer()->textView()->setPlainText(QStringLiteral("From the feed"));
    detail->composer()->onTapAction();
    ASSERT_TRUE(waitUntil(
        [&] {
            const Post &copy = feed->posts().at(row);
            return !copy.comments.isEmpty() && copy.comments.last().text == QStringLiteral("From the feed");
        },
        10s))
        << "the feed's copy carries the new comment";
    EXPECT_EQ(feed->posts().at(row).totalComments, detail->post()->totalComments);

    detail->onTapImage(*detail->post());
    QCoreApplication::processEvents();
    auto media = std::dynamic_pointer_cast<MediaViewController>(navigation->topViewController());
    ASSERT_TRUE(media) << "the picture opens full screen";
    EXPECT_EQ(media->post()->id, tapped.id);
    EXPECT_FALSE(media->data->second) << "a photo does not play";
    navigation->popViewController(false);
    EXPECT_EQ(navigation->topViewController(), detail);
    detail->performBack();
    EXPECT_EQ(navigation->topViewController(), feed);

    // The post's comment button opens the post with the composer already up.
    feed->onTapComment(tapped);
    QCoreApplication::processEvents();
    auto writing = std::dynamic_pointer_cast<PostDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(writing);
    EXPECT_TRUE(writing->data->startsNewComment);
    ASSERT_TRUE(writing->composer());
    writing->composer()->onTapCancel();
    QCoreApplication::processEvents();
}

// A logout while a post is open over the feed (the paused-plan screen's Logout) takes the post and its photo away:
// left under the login, they were what the next person to log in saw first.
TEST_F(FeedToPostDetail, LogoutTakesTheOpenPostAway)
{
    ASSERT_FALSE(feed->posts().isEmpty());

    feed->didSelectRowAt(*feed->tableView(), {0, 0});
    QCoreApplication::processEvents();
    std::weak_ptr<UIViewController> detail = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<PostDetailViewController>(detail.lock()));
    std::dynamic_pointer_cast<PostDetailViewController>(detail.lock())->onTapPostImage();
    QCoreApplication::processEvents();
    ASSERT_TRUE(std::dynamic_pointer_cast<MediaViewController>(navigation->topViewController()));

    NotificationCenterExt::post(NotificationNameExt::logout());
    settle();
    EXPECT_EQ(navigation->topViewController(), feed);
    EXPECT_TRUE(detail.expired());
}
