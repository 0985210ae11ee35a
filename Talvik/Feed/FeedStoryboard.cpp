/*
 * Builds the storyboard of the two post lists and registers the ways out of each. A segue belongs
 * to one source type and one destination type, so both lists register the post detail and the
 * media pager for themselves. The login, pending posts, usage, feedback form and integrations can
 * be reached from the feed only.
 */
#include "Talvik/Feed/FeedStoryboard.h"

#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/UserPostsTableViewController.h"
#include "Talvik/Login/LoginStoryboard.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/PostDetailStoryboard.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/Settings/SettingsStoryboard.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/Usage/UsageStoryboard.h"
#include "Talvik/Usage/UsageTableViewController.h"

std::shared_ptr<UIStoryboard> FeedStoryboard::makeStoryboard()
{
    // FeedSegues::performIfDefined() looks a segue up as "source type->destination" and returns
    // false when the board has none. A new destination therefore needs its own entry here for each
    // screen that opens it.
    return UIStoryboard::Builder(name())
        .scene<FeedTableViewController>()
        .scene<UserPostsTableViewController>()
        // The feed sends the person back to the login flow after a logout or a refused session.
        .segue(LoginStoryboard::segueToLogin<FeedTableViewController>())
        .segue(PostDetailStoryboard::segueTo<FeedTableViewController, PostDetailViewController>())
        .segue(PostDetailStoryboard::segueTo<FeedTableViewController, MediaPageViewController>())
        .segue(ShareStoryboard::segueTo<FeedTableViewController, PendingPostTableViewController>())
        .segue(PostDetailStoryboard::segueTo<UserPostsTableViewController, PostDetailViewController>())
        .segue(PostDetailStoryboard::segueTo<UserPostsTableViewController, MediaPageViewController>())
        .segue(UsageStoryboard::segueTo<FeedTableViewController, UsageTableViewController>())
        .segue(SettingsStoryboard::segueTo<FeedTableViewController, FeedbackFormViewController>())
        .segue(SettingsStoryboard::segueTo<FeedTableViewController, IntegrationViewController>())
        .build();
}
