/*
 * Runs the notification list on screen against a live test backend and follows each action through
 * three places: the list's new and seen sections, the unread count or the bell's badge, and the
 * rows the backend has stored. The first test is one long path from feed to list, post, feed and
 * login, so its steps depend on the ones before; the second works on the list alone. Network and
 * store work finishes later, so results are polled with a time limit instead of being read
 * straight after the action.
 */
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Login/LoginNavigationController.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/NoAccount.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/Screenshots.h"
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

// The test parameter is the font scale. An account left by an earlier test is forgotten before
// each run, and the page recorder is taken out before the base class tears down.
class NotificationListEndToEnd : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        forgetTheAccount();
    }
    void TearDown() override
    {
        RecordedPages::restore();
        ScaledUITest::TearDown();
    }
    // Puts the scale into the name with one decimal, as in "notifications-e2e-feed-bell-2.0", so
    // the runs at different scales don't overwrite each other's pictures.
    QString shot(const QString &name) const
    {
        return QStringLiteral("notifications-e2e-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }
};

} // namespace

// The relative opens the list from the feed's bell: the seeded notices show with the photos of the stored contacts;
// a comment notice opens its post, a photo opens its person; a session ended elsewhere brings the relative back to
// the feed and out to the login, with the list's failure shown.
TEST_P(NotificationListEndToEnd, PhotosOpeningAndARefusedSession)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    ASSERT_TRUE(backend.storeLogin());
    backend.logInApp();
    // A reference, so pages recorded later in the test show up in it.
    QStringList &opened = RecordedPages::install()->opened;
    AppFeatures::shared().contacts->loadContacts(*Account::current());
    // The photo check further down needs the contacts in the store, so the feed isn't built before
    // they are.
    ASSERT_TRUE(waitUntil([] { return Store::User::list().size() >= 3; }, 10s)) << "the family is stored";

    auto navigation = std::dynamic_pointer_cast<FeedNavigationController>(
        MainStoryboard::storyboard()->instantiateViewController(QStringLiteral("FeedNavigationController")));
    ASSERT_TRUE(navigation);
    auto feed = std::dynamic_pointer_cast<FeedTableViewController>(navigation->topViewController());
    ASSERT_TRUE(feed);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntil([&] { return feed->initialLoadComplete(); }, 10s));

    std::shared_ptr<BadgeBarButtonItem> bell;
    // Finds the bell by its type, not its position; if several buttons carried a badge, the last
    // would be taken.
    for (const auto &item : feed->navigationItem().rightBarButtonItems())
        if (auto badge = std::dynamic_pointer_cast<BadgeBarButtonItem>(item))
            bell = badge;
    ASSERT_TRUE(bell);
    bell->trigger();
    QCoreApplication::processEvents();
    auto list = std::dynamic_pointer_cast<NotificationsTableViewController>(navigation->topViewController());
    ASSERT_TRUE(list) << "the bell opens the list";
    // An idle refresh control alone could also mean that loading hasn't begun, so the wait asks
    // for seen notices as well.
    ASSERT_TRUE(waitUntil(
        [&] { return !list->refreshControl()->isRefreshing() && !list->seenNotifications().isEmpty(); }, 10s));
    EXPECT_EQ(list->newNotifications().size(), 3);
    EXPECT_EQ(list->seenNotifications().size(), 2);

    // A photo counts as shown once its cell has a media key, a stopped indicator and an image. A
    // table without visible cells gives false, as the loop alone would pass it.
    const auto photosShown = [&] {
        for (UITableViewCell *visible : list->tableView()->visibleCells()) {
            auto *photo = static_cast<NotificationsTableViewCell *>(visible)->profileImageView;
            if (!photo->mediaKey() || photo->activityIndicator()->isAnimating() || photo->image().isNull())
                return false;
        }
        return !list->tableView()->visibleCells().empty();
    };
    ASSERT_TRUE(waitUntil(photosShown, 10s)) << "every listed person is a stored contact with a photo";
    EXPECT_TRUE(!bell->badgeLayer() || bell->badgeLayer()->isHidden()) << "the feed's count left with the feed";
    settle();
    TestScreenshots::save(shot("list-with-photos"));

    // The birthday's photo opens that person; the list stays where it is.
    const QList<Notification> fresh = list->newNotifications();
    // Both iterators must come from the same copied list; the distance from its start is then the
    // row in section 0, where the new notices stand.
    const auto birthday = std::find_if(fresh.begin(), fresh.end(),
                                       [](const Notification &n) { return n.subject == "notify__contacts_birthdays"; });
    ASSERT_NE(birthday, fresh.end());
    const int birthdayRow = int(birthday - fresh.begin());
    // A row outside the visible area may have no cell to fetch, more likely at the double font
    // scale, so it is scrolled in first.
    list->tableView()->scrollToRow({0, birthdayRow}, UITableView::ScrollPosition::none, false);
    settle();
    auto *cell = dynamic_cast<NotificationsTableViewCell *>(list->tableView()->cellForRow({0, birthdayRow}));
    ASSERT_TRUE(cell);
    cell->onTapProfileImage();
    EXPECT_EQ(opened, QStringList{QStringLiteral("ContactDetail %1").arg(DevBackend::Demo::secondRelativeId)});

    // A comment notice opens its post, scrolled to the comment, and is seen when the relative comes back.
    const Notification comment = list->newNotifications().first();
    ASSERT_TRUE(comment.post() && comment.comment());
    list->tableView()->delegate()->didSelectRowAt(*list->tableView(), {0, 0});
    QCoreApplication::processEvents();
    auto detail = std::dynamic_pointer_cast<PostDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail) << "the post opens over the list";
    ASSERT_TRUE(detail->data);
    EXPECT_EQ(detail->data->postID, comment.post()->id);
    EXPECT_EQ(detail->data->commentID, comment.comment()->id);
    navigation->popViewController(false);
    settle();
    // Three new notices less the opened one.
    EXPECT_EQ(list->newNotifications().size(), 2);
    // Looks the notice up by its id in the backend's rows; a missing row or one not yet marked
    // keeps the wait going until its limit.
    EXPECT_TRUE(waitUntil([&] {
        for (const QJsonValue &row : backend.stored("notifications"))
            if (row.toObject().value("id").toInteger() == comment.id)
                return row.toObject().value("is_opened").toInt() == 1;
        return false;
    })) << "the opening reached the backend";

    // Back on the feed, the bell carries the unread count again.
    navigation->popViewController(false);
    ASSERT_EQ(navigation->topViewController(), feed);
    ASSERT_TRUE(waitUntil([&] { return bell->badgeLayer() && bell->badgeLayer()->isVisible(); }, 5s))
        << "the bell's new view gets the badge";
    settle();
    TestScreenshots::save(shot("feed-bell"));
    bell->trigger();
    QCoreApplication::processEvents();
    list = std::dynamic_pointer_cast<NotificationsTableViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    // Lets the reopened list finish its own loading, so that the refusal below belongs to the
    // refresh made after the session has ended.
    ASSERT_TRUE(waitUntil([&] { return !list->refreshControl()->isRefreshing(); }, 10s));

    // The session ends elsewhere; the next refresh is refused.
    ASSERT_EQ(backend.post("/session/destroy", {}, APIEnvironment::sessionToken().value_or(QString())).result(), 1000);
    // The app hasn't been told that its session was destroyed, so it still sends the old token and
    // learns of the end from this reply.
    list->refresh();
    ASSERT_TRUE(
        waitUntil([&] { return TestBanners::texts(true).contains("Unable to refresh your notifications."); }, 10s));
    EXPECT_EQ(navigation->topViewController(), feed) << "back to the feed";
    // The keyring and the store are cleared off the main thread; the login opens once they are.
    EXPECT_TRUE(waitUntil(
        [&] {
            return bool(std::dynamic_pointer_cast<LoginNavigationController>(navigation->presentedViewController()));
        },
        10s))
        << "the feed logged out and opened the login";
    // Checked only after the wait for the login, since the clearing runs off the main thread and
    // may still be under way before that.
    EXPECT_FALSE(Keychain::session());
    EXPECT_TRUE(Store::Notification::list().isEmpty()) << "the account's notices went with the logout";
    settle();
    TestScreenshots::save(shot("not-authorized"));
}

// Dismissing a notice or opening it from the list lowers the unread count the feed's bell shows, as the backend
// counts it once the change has reached it.
TEST_P(NotificationListEndToEnd, DismissingAndOpeningLowerTheCount)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    RecordedPages::install();
    // Built without the feed and its bell, so the list is handed the account directly and the
    // stored unread count is read in place of the badge.
    auto list = std::make_shared<NotificationsTableViewController>();
    Account *account = Account::current();
    ASSERT_TRUE(account);
    list->receive(account->ref());
    window = std::make_shared<UIWindow>();
    window->setRootViewController(std::make_shared<UINavigationController>(list));
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntil(
        [&] { return !list->refreshControl()->isRefreshing() && list->newNotifications().size() == 3; }, 10s));
    // Kept as the starting point, so the checks below count down from it: from 3 it would go to 2
    // after the dismissal and 1 after the opening.
    const qint64 unread = Store::Notification::unreadCount();
    ASSERT_GE(unread, 3);

    // Waits until the backend's row with this id holds 1 in the given column, which proves that
    // the change was sent and not just marked locally.
    const auto reached = [&](qint64 id, const char *column) {
        return waitUntil([&] {
            for (const QJsonValue &row : backend.stored("notifications"))
                if (row.toObject().value("id").toInteger() == id)
                    return row.toObject().value(column).toInt() == 1;
            return false;
        });
    };
    // The id is read before the dismissal, while the notice is still the first row.
    const qint64 dismissed = list->newNotifications().first().id;
    list->dismiss({0, 0});
    ASSERT_TRUE(reached(dismissed, "dismissed"));
    // Waited for separately, since the row in the backend can change before the new count is back
    // in the store.
    EXPECT_TRUE(waitUntil([&] { return Store::Notification::unreadCount() == unread - 1; }, 3s))
        << "after a dismissal the count is " << Store::Notification::unreadCount();

    // Read anew, so the id belongs to what is now row 0; the count can only fall by two if this is
    // a different notice from the dismissed one.
    const qint64 opened = list->newNotifications().first().id;
    list->tableView()->delegate()->didSelectRowAt(*list->tableView(), {0, 0});
    ASSERT_TRUE(reached(opened, "is_opened"));
    EXPECT_TRUE(waitUntil([&] { return Store::Notification::unreadCount() == unread - 2; }, 3s))
        << "after an opening the count is " << Store::Notification::unreadCount();
}

// Each of the two tests runs at normal and double font size, four runs in all.
INSTANTIATE_TEST_SUITE_P(FontScales, NotificationListEndToEnd, ::testing::Values(1.0, 2.0));
