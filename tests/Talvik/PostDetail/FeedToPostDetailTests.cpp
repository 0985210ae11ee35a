#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace std::chrono_literals;

// The road from the feed: a tapped post opens in full, a comment written there reaches the feed's copy, and the
// post's picture opens full screen.
TEST(FeedToPostDetail, OpenCommentAndViewThePhoto)
{
    UIViewAnimation::setAnimationsEnabled(false);
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Defaults::clear();
    (void)Store::current().removeAllObjects();
    Store::User::clearMemory();
    Store::Post::clearMemory();
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    backend.logInApp();

    auto navigation = std::dynamic_pointer_cast<FeedNavigationController>(
        MainStoryboard::storyboard()->instantiateViewController(QStringLiteral("FeedNavigationController")));
    ASSERT_TRUE(navigation);
    auto feed = std::dynamic_pointer_cast<FeedTableViewController>(navigation->topViewController());
    ASSERT_TRUE(feed);
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntil([&] { return feed->initialLoadComplete() && !feed->listLoader().isLoading(); }, 10s));
    int row = -1;
    for (int i = 0; i < feed->posts().size(); ++i)
        if (feed->posts().at(i).commentsAllowed && feed->posts().at(i).media.type == MediaType::image) {
            row = i;
            break;
        }
    ASSERT_GE(row, 0);
    const Post tapped = feed->posts().at(row);

    feed->didSelectRowAt(*feed->tableView(), {0, row});
    QCoreApplication::processEvents();
    auto detail = std::dynamic_pointer_cast<PostDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail) << "the feed opens the post";
    ASSERT_TRUE(detail->data);
    EXPECT_EQ(detail->data->postID, tapped.id);
    ASSERT_TRUE(detail->post());
    EXPECT_EQ(detail->post()->id, tapped.id) << "shown at once from the feed's copy";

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
    window->setHidden(true);
}
