// The feed as the app shows it, in its tab against the local backend, signed in as the demo relative: the greeting
// after the relative renames themselves on their own profile, and the bars of the feed and of the screens it opens
// at both text sizes.
#include "Core/Localization/Categories/Profile.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Banners.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/SignedInUITest.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

class FeedInTheTabs : public SignedInUITest {
protected:
    void SetUp() override
    {
        SignedInUITest::SetUp();
        if (HasFatalFailure())
            return;
        backend.postAs(DevBackend::Demo::secondRelativeId, QStringLiteral("Blueberries from the hill"));
        // Every item the feed's bar can carry: usage and admin for an editor of a tablet, and the games.
        Defaults::setUsageStatsEnabled(true);
        Defaults::setAdminDashboardEnabled(true);
        Defaults::setGameCenterEnabled(true);
        // And every tab.
        Defaults::setTidewellEnabled(true);
        tabs = MainStoryboard::storyboard()->instantiate<MainTabBarController>();
        show(tabs);
        stack = std::dynamic_pointer_cast<FeedNavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(stack);
        feed = std::dynamic_pointer_cast<FeedTableViewController>(stack->viewControllers().front());
        ASSERT_TRUE(feed);
        ASSERT_TRUE(waitUntil([&] { return feed->initialLoadComplete() && !feed->posts().isEmpty(); }, 30s));
        settle();
    }
    void TearDown() override
    {
        feed.reset();
        stack.reset();
        tabs.reset();
        SignedInUITest::TearDown();
    }

    QString shot(const QString &name) const
    {
        return QStringLiteral("feed-tabs-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    QWidget *profilePicture() const
    {
        for (const auto &item : feed->navigationItem().rightBarButtonItems())
            if (item->customView() && item->customView()->accessibleName() == LocalizedString::Profile::title())
                return item->customView();
        return nullptr;
    }

    // Own profile from the feed's picture, Edit Profile, the first name typed over, Save, and back twice to the
    // feed: each step as a person takes it, by the mouse and the keyboard.
    void rename(const QString &firstName)
    {
        QWidget *picture = profilePicture();
        ASSERT_TRUE(picture);
        QTest::mouseClick(picture, Qt::LeftButton);
        settle();
        auto profile = std::dynamic_pointer_cast<ProfileTableViewController>(stack->topViewController());
        ASSERT_TRUE(profile);
        ASSERT_FALSE(profile->navigationItem().rightBarButtonItems().empty());
        QWidget *edit = profile->navigationItem().rightBarButtonItems().back()->view();
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        settle();
        auto info = std::dynamic_pointer_cast<UserInfoViewController>(stack->topViewController());
        ASSERT_TRUE(info);
        // The profile the screens asked for on the way is in first: a reply sent before the save holds the old name,
        // and one that comes in sets the screen up again, its bar's buttons too.
        const QString profilePath = QStringLiteral("/user/profile_with_weather");
        const auto profilesIn = [&] { return log.replies(profilePath) == log.requests(profilePath); };
        ASSERT_TRUE(waitUntil(profilesIn, 10s));
        settle();
        UITextField *first = info->headerView->firstNameTextField->textField();
        QTest::mouseClick(first, Qt::LeftButton);
        first->selectAll();
        QTest::keyClicks(first, firstName);
        ASSERT_EQ(first->text(), firstName);
        ASSERT_FALSE(info->navigationItem().rightBarButtonItems().empty());
        QWidget *save = info->navigationItem().rightBarButtonItems().front()->view();
        ASSERT_TRUE(save);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([] { return TestBanners::texts(true).contains("Successfully saved information."); }, 10s));
        ASSERT_TRUE(waitUntil(profilesIn, 10s));
        ASSERT_EQ(Store::User::current()->firstName(), firstName);
        TestBanners::drop();
        for (int back = 0; back < 2; ++back) {
            QTest::mouseClick(stack->navigationBar()->backButton(), Qt::LeftButton);
            settle();
        }
        ASSERT_EQ(stack->topViewController(), feed);
    }

    NetworkLog log;
    std::shared_ptr<MainTabBarController> tabs;
    std::shared_ptr<FeedNavigationController> stack;
    std::shared_ptr<FeedTableViewController> feed;
};

} // namespace

// Renamed to a shorter and then a longer first name, the greeting shows the whole new name at once, as high as its
// text: no gap is left above the posts and no line is cut off.
TEST_P(FeedInTheTabs, TheGreetingFollowsARenameOnTheProfile)
{
    UITableView &table = *feed->tableView();
    for (const QString &name : {QStringLiteral("Mo"), QStringLiteral("Maren Kristine")}) {
        rename(name);
        if (HasFatalFailure())
            return;
        auto *greeting = qobject_cast<FeedGreetingHeader *>(table.tableHeaderView());
        ASSERT_TRUE(greeting);
        EXPECT_EQ(greeting->label->text(), feed->greeting()) << qPrintable(name);
        EXPECT_TRUE(greeting->label->text().contains(name));
        const int width = table.viewport()->width();
        EXPECT_EQ(greeting->height(), greeting->heightForWidth(width)) << qPrintable(name);
        // Every line of the label shows: it is as high as its text needs at its width.
        EXPECT_GE(greeting->label->height(), greeting->label->heightForWidth(greeting->label->width()))
            << qPrintable(name);
        EXPECT_LE(greeting->label->geometry().bottom(), greeting->height()) << qPrintable(name);
        // What follows the greeting starts right below it.
        QWidget *prompt = table.headerView(0);
        const int next = prompt && prompt->isVisible() ? prompt->y() : table.rectForRow({0, 0}).top();
        EXPECT_EQ(next, greeting->height()) << qPrintable(name);
        saveScreenshot(shot(name.size() < 5 ? QStringLiteral("renamed-shorter") : QStringLiteral("renamed-longer")));
    }
}

// A second click on the feed's tab, with the feed on top, reloads it and brings the first post back in from below,
// so the greeting above it shows again rather than being scrolled off under the bar.
TEST_P(FeedInTheTabs, ASecondClickOnTheFeedTabBringsTheGreetingBack)
{
    UITableView &table = *feed->tableView();
    const int rows = table.numberOfRows(0);
    ASSERT_GT(rows, 1);
    table.scrollToRow({0, rows - 1}, UITableView::ScrollPosition::bottom, false);
    settle();
    ASSERT_GT(table.contentOffset().y(), table.rectForRow({0, 0}).top());
    QToolButton *feedTab = tabs->tabBar()->buttonAt(0);
    ASSERT_TRUE(feedTab);
    QTest::mouseClick(feedTab, Qt::LeftButton);
    settle();
    ASSERT_EQ(tabs->selectedViewController(), stack);
    const QRect first = table.rectForRow({0, 0});
    const double expected = std::max<double>(
        -table.contentInset().top(), first.bottom() + 1 - table.viewport()->height() + table.contentInset().bottom());
    EXPECT_EQ(table.contentOffset().y(), expected);
    EXPECT_LT(table.contentOffset().y(), first.top()) << "the greeting above the first post is in view";
    const QString recent = QStringLiteral("/feed/recent");
    ASSERT_TRUE(waitUntil([&] { return log.replies(recent) == log.requests(recent); }, 10s));
    settle();
    // The reload's reply ends the refresh and takes the spinner's room away; the first post stays in view at the
    // bottom, or the list at its top.
    const QRect firstAfter = table.rectForRow({0, 0});
    EXPECT_EQ(table.contentOffset().y(),
              std::max<double>(-table.contentInset().top(),
                               firstAfter.bottom() + 1 - table.viewport()->height() + table.contentInset().bottom()))
        << "after the reload's reply";
    EXPECT_LT(table.contentOffset().y(), firstAfter.top());
    saveScreenshot(shot(QStringLiteral("second-tab-click")));
}

namespace {

// What a bar shows, each with its place in the bar: the back button, the items and the title.
struct BarParts {
    std::vector<std::pair<QString, QRect>> items;
    QRect title;
};

BarParts partsOf(UINavigationBar &bar, const UINavigationItem &item)
{
    BarParts parts;
    if (bar.backButton()->isVisible())
        parts.items.emplace_back(QStringLiteral("back"), bar.backButton()->geometry());
    int index = 0;
    for (const auto &list : {item.leftBarButtonItems(), item.rightBarButtonItems()})
        for (const auto &entry : list) {
            const QString name = QStringLiteral("item %1 %2").arg(index++).arg(entry->accessibilityLabel());
            QWidget *view = entry->view();
            if (view && view->isVisible())
                parts.items.emplace_back(name, view->geometry());
            else
                parts.items.emplace_back(name + QStringLiteral(" (not shown)"), QRect());
        }
    parts.title = bar.titleLabel()->geometry();
    return parts;
}

// The bar of the screen on top: every item whole inside the bar and clear of the others and of the title, and the
// title's whole text shown.
void expectBarFits(UINavigationController &stack, const QString &screen)
{
    UINavigationBar &bar = *stack.navigationBar();
    const auto &top = stack.topViewController();
    const BarParts parts = partsOf(bar, top->navigationItem());
    for (const auto &[name, rect] : parts.items) {
        EXPECT_TRUE(rect.isValid() && bar.rect().contains(rect))
            << qPrintable(screen) << ": " << qPrintable(name) << " at " << rect.x() << "," << rect.y() << " "
            << rect.width() << "x" << rect.height() << " in a bar of " << bar.width() << "x" << bar.height();
        if (!parts.title.isEmpty()) {
            EXPECT_FALSE(rect.intersects(parts.title)) << qPrintable(screen) << ": the title over " << qPrintable(name);
        }
        for (const auto &[other, otherRect] : parts.items)
            if (other < name) {
                EXPECT_FALSE(rect.intersects(otherRect))
                    << qPrintable(screen) << ": " << qPrintable(name) << " over " << qPrintable(other);
            }
    }
    // The titles of these screens fit whole at both text sizes, at the least once the back button has given up its
    // words.
    QLabel *title = bar.titleLabel();
    EXPECT_EQ(title->text(), bar.titleText()) << qPrintable(screen) << ": " << qPrintable(title->text());
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width())
        << qPrintable(screen);
}

} // namespace

// The feed's bar with all its items, the notifications' and the own profile's: at both text sizes nothing is cut
// off at the window's edge, nothing lies over anything else, and the titles show whole; the profile picture grows
// with the text as the bar's symbols do.
TEST_P(FeedInTheTabs, TheBarsShowEveryItemAndTheWholeTitle)
{
    // Unread notifications: the bell shows its badge.
    Store::Notification::setUnreadCount(3);
    NotificationCenterExt::post(NotificationNameExt::notificationsUpdate());
    ASSERT_TRUE(waitUntil([&] { return feed->navigationItem().leftBarButtonItems().size() == 3; }, 10s))
        << "usage, admin and refresh";
    ASSERT_TRUE(waitUntil([&] { return feed->navigationItem().rightBarButtonItems().size() == 3; }, 10s))
        << "the picture, the bell and the games";
    settle();
    expectBarFits(*stack, QStringLiteral("feed"));
    QWidget *picture = profilePicture();
    ASSERT_TRUE(picture);
    auto *bell = qobject_cast<QToolButton *>(feed->navigationItem().rightBarButtonItems().at(1)->view());
    ASSERT_TRUE(bell);
    // Larger than the bell's symbol by as much at either text size.
    EXPECT_EQ(picture->height() - bell->iconSize().height(), 32 - 24);
    EXPECT_EQ(picture->width(), picture->height());
    if (auto *face = qobject_cast<ActivityIndicatedImageView *>(picture))
        waitUntil([&] { return !face->activityIndicator()->isAnimating(); }, 10s);
    saveScreenshot(shot(QStringLiteral("bar")));

    QTest::mouseClick(bell, Qt::LeftButton);
    settle();
    ASSERT_NE(stack->topViewController(), feed);
    EXPECT_EQ(stack->navigationBar()->titleText(), QStringLiteral("Notifications"));
    expectBarFits(*stack, QStringLiteral("notifications"));
    saveScreenshot(shot(QStringLiteral("notifications-bar")));
    QTest::mouseClick(stack->navigationBar()->backButton(), Qt::LeftButton);
    settle();

    QTest::mouseClick(profilePicture(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ProfileTableViewController>(stack->topViewController()));
    expectBarFits(*stack, QStringLiteral("own profile"));
    saveScreenshot(shot(QStringLiteral("own-profile-bar")));
}

// The main window at the usual size, a wider one and the least one: the tabs' titles stay whole, each within its
// own tab and clear of the others', all at one size, and the feed's profile picture keeps its size as the bar's
// symbols keep theirs.
TEST_P(FeedInTheTabs, TabTitlesAndTheBarsPictureFitEveryWindow)
{
    ASSERT_TRUE(waitUntil([&] { return feed->navigationItem().rightBarButtonItems().size() == 3; }, 10s));
    for (const QSize size : {TestScreenshots::screenSize(), QSize(480, 800), UIScreenFit::minimumSize()}) {
        UIScreen::main().resize(size);
        settle();
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const UITabBar *bar = tabs->tabBar();
        std::vector<std::pair<QString, QRect>> titles;
        for (int i = 0; const QToolButton *button = bar->buttonAt(i); ++i) {
            const QFontMetrics metrics(button->font());
            const int width = metrics.horizontalAdvance(button->text());
            const QRect geometry = button->geometry();
            EXPECT_LE(width, geometry.width()) << qPrintable(where + QLatin1Char(' ') + button->text());
            titles.emplace_back(button->text(), QRect(geometry.center().x() - width / 2, geometry.top(), width, 1));
            // Every title at the one size, grown with the text where the window has room for them all.
            EXPECT_EQ(button->fontInfo().pixelSize(), bar->buttonAt(0)->fontInfo().pixelSize())
                << qPrintable(where + QLatin1Char(' ') + button->text());
        }
        ASSERT_EQ(titles.size(), 4u) << "every tab";
        for (size_t i = 0; i < titles.size(); ++i) {
            EXPECT_TRUE(bar->rect().contains(titles[i].second))
                << qPrintable(where + QLatin1Char(' ') + titles[i].first);
            for (size_t j = i + 1; j < titles.size(); ++j)
                EXPECT_FALSE(titles[i].second.intersects(titles[j].second)) << qPrintable(
                    where + QLatin1Char(' ') + titles[i].first + QStringLiteral(" runs into ") + titles[j].first);
        }
        QWidget *picture = profilePicture();
        ASSERT_TRUE(picture);
        auto *bell = qobject_cast<QToolButton *>(feed->navigationItem().rightBarButtonItems().at(1)->view());
        ASSERT_TRUE(bell);
        EXPECT_EQ(picture->height() - bell->iconSize().height(), 32 - 24) << qPrintable(where);
        EXPECT_TRUE(picture->isVisible() && stack->navigationBar()->rect().contains(picture->geometry()))
            << qPrintable(where);
        if (auto *face = qobject_cast<ActivityIndicatedImageView *>(picture))
            waitUntil([&] { return !face->activityIndicator()->isAnimating(); }, 10s);
        saveScreenshot(shot(QStringLiteral("main-") + where));
    }
}

INSTANTIATE_TEST_SUITE_P(FontScales, FeedInTheTabs, ::testing::Values(1.0, 2.0));
