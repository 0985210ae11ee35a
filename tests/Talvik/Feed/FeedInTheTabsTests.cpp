// The feed as the app shows it, in its tab against the local backend, signed in as the demo relative: the greeting
// after the relative renames themselves on their own profile.
#include "Core/Localization/Categories/Profile.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Main/MainStoryboard.h"
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"
#include "tests/support/Banners.h"
#include "tests/support/SignedInUITest.h"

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

    // Own profile from the feed's picture, Edit Profile, the first name typed over, Save, and back twice to the
    // feed: each step as a person takes it, by the mouse and the keyboard.
    void rename(const QString &firstName)
    {
        QWidget *picture = nullptr;
        for (const auto &item : feed->navigationItem().rightBarButtonItems())
            if (item->customView() && item->customView()->accessibleName() == LocalizedString::Profile::title())
                picture = item->customView();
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
        ASSERT_EQ(Store::User::current()->firstName(), firstName);
        TestBanners::drop();
        for (int back = 0; back < 2; ++back) {
            QTest::mouseClick(stack->navigationBar()->backButton(), Qt::LeftButton);
            settle();
        }
        ASSERT_EQ(stack->topViewController(), feed);
    }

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

INSTANTIATE_TEST_SUITE_P(FontScales, FeedInTheTabs, ::testing::Values(1.0, 2.0));
