/*
 * Drives the demo app through one long walk: push, modal and unwind, alert, action sheet, separate
 * flow, then the remaining tabs. The fixture pins the clock, sizes the screen and shows the tab
 * bar, keeping hold of it and of the list. Each stage starts where the one before ended, so a
 * stage has to close what it opened. Stages that open a window of their own check this by the key
 * window, which must be the fixture's again afterwards.
 */
#include "Demo/DemoStoryboard.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "tests/support/UITest.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Walks the demo app through every kind of screen change and saves a picture of the screen at each stop into
// <build>/screenshots.
class DemoFlowTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The clock stands still from here on and moves only by advance(), so the time between two
        // taps is exact however slowly the test runs.
        Platform::DateFormatEnvironment::setNow(QDateTime::currentDateTimeUtc());
        UIScreen::main().resize(TestScreenshots::screenSize());
        tabs = std::dynamic_pointer_cast<DemoTabBarController>(
            DemoStoryboard::storyboard()->instantiateInitialViewController());
        // A cast to the wrong type gives null. A fatal failure in SetUp() keeps the test body from
        // running, so the body can use tabs and list unchecked.
        ASSERT_TRUE(tabs);
        show(tabs);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers().front());
        list = std::dynamic_pointer_cast<DemoListViewController>(navigation->topViewController());
        ASSERT_TRUE(list);
    }
    void TearDown() override
    {
        // The pinned time is global to the process; left in place it would leak into the tests
        // that follow.
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        UITest::TearDown();
    }
    UINavigationController &listNavigation() { return *list->navigationController(); }

    std::shared_ptr<DemoTabBarController> tabs;
    std::shared_ptr<DemoListViewController> list;
};

TEST_F(DemoFlowTest, WalksEveryKindOfScreenChange)
{
    settle();
    saveScreenshot(QStringLiteral("01-tab-bar-list"));
    // Section 1 alone has more than 120 rows, so this limit fails if the table makes a cell for
    // every row instead of the visible ones.
    EXPECT_LE(list->tableView()->cellsCreated(), 20);

    // A tapped row pushes the detail through the guarded segue, with the row's name as sender.
    UITableViewCell *row = list->tableView()->cellForRow({0, 1});
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    auto detail = std::dynamic_pointer_cast<DemoDetailViewController>(listNavigation().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->person, "Grandpa Olav");
    EXPECT_TRUE(list->log.contains("prepare DemoListViewController->DemoDetailViewController"));
    EXPECT_EQ(detail->children().size(), 1u);
    saveScreenshot(QStringLiteral("02-pushed-detail"));

    // A second tap within 250 ms is swallowed.
    listNavigation().popViewController(false);
    // The clock has not moved since the push, so this click comes 100 ms after it, inside the 250
    // ms.
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(100));
    QTest::mouseClick(list->tableView()->cellForRow({0, 2}), Qt::LeftButton);
    EXPECT_EQ(listNavigation().topViewController(), list);
    // Now 100 + 300 = 400 ms have passed since the push. Even counted from the swallowed click it
    // is 300 ms, so the tap goes through either way.
    Platform::DateFormatEnvironment::advance(std::chrono::milliseconds(300));
    QTest::mouseClick(list->tableView()->cellForRow({0, 1}), Qt::LeftButton);
    detail = std::dynamic_pointer_cast<DemoDetailViewController>(listNavigation().topViewController());
    ASSERT_TRUE(detail);

    // Edit presents the editor modally; Done unwinds to the list, closing the editor and popping the detail.
    detail->navigationItem().rightBarButtonItem()->trigger();
    // The editor is looked up on the tab bar controller, not on the detail whose button was
    // pressed: the modal covers the tabs too.
    auto editor = std::dynamic_pointer_cast<DemoEditorViewController>(tabs->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->person, "Grandpa Olav");
    saveScreenshot(QStringLiteral("03-modal-editor"));
    editor->performSegue(QStringLiteral("DemoEditorViewController->DemoListViewController"));
    EXPECT_TRUE(list->log.contains("unwind DemoEditorViewController->DemoListViewController"));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(listNavigation().topViewController(), list);

    // Scrolling far keeps the number of cells to what fits on screen.
    list->tableView()->scrollToRow({1, 120}, UITableView::ScrollPosition::middle, false);
    // The count covers cells created since the start, not those in view. Jumping past more than
    // 100 rows may add only a few, so the rest must be reused.
    EXPECT_LE(list->tableView()->cellsCreated(), 22);
    saveScreenshot(QStringLiteral("04-table-scrolled"));

    // The alert shows in a window of its own, above the tab bar, and takes it away when answered.
    list->showAlert();
    auto alertWindow = UIApplication::shared().keyWindow();
    // Checked first, because the lookup below goes through the key window's root controller and
    // would search the wrong window if the alert had none of its own.
    ASSERT_NE(alertWindow, window);
    auto alert =
        std::dynamic_pointer_cast<UIAlertController>(alertWindow->rootViewController()->presentedViewController());
    ASSERT_TRUE(alert);
    saveScreenshot(QStringLiteral("05-alert"));
    alert->tap(alert->preferredAction());
    EXPECT_TRUE(list->log.contains("alert Yes"));
    // The next stage finds its sheet through the key window, so the alert's window must be gone by
    // now.
    EXPECT_EQ(UIApplication::shared().keyWindow(), window);

    list->showActionSheet();
    auto sheet = std::dynamic_pointer_cast<UIAlertController>(
        UIApplication::shared().keyWindow()->rootViewController()->presentedViewController());
    ASSERT_TRUE(sheet);
    saveScreenshot(QStringLiteral("06-action-sheet"));
    sheet->tap(sheet->actions().back());
    EXPECT_EQ(UIApplication::shared().keyWindow(), window);

    // A storyboard flow above everything, with pages turned by the user.
    DemoSheetStoryboard::present(QStringLiteral("Edith"));
    // Fetched after present(), since the flow brings a new key window with it.
    auto sheetWindow = UIApplication::shared().keyWindow();
    auto flow = std::dynamic_pointer_cast<DemoSheetNavigationController>(
        sheetWindow->rootViewController()->presentedViewController());
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->received, "Edith");
    auto pages = std::dynamic_pointer_cast<DemoPagesViewController>(flow->topViewController());
    // The order matters: the cast may have given null, and only then is the inner page controller
    // looked at.
    ASSERT_TRUE(pages && pages->pages);
    EXPECT_TRUE(pages->pages->turn(UIPageViewController::NavigationDirection::forward));
    EXPECT_EQ(pages->pages->viewControllers().front(), pages->all[1]);
    // Compares the whole list, so a turn reported twice fails as well.
    EXPECT_EQ(pages->turns, QStringList({"turned"}));
    saveScreenshot(QStringLiteral("07-top-level-pages"));
    flow->dismiss(false);
    // Unlike the alert, this flow has its window removed by an explicit call after the dismissal.
    // The shared pointer flow keeps the controller alive between the two, so the reference passed
    // here is still valid.
    TopLevelPresentable::destroySafeWindow(*flow);
    EXPECT_EQ(UIApplication::shared().keyWindow(), window);

    // The other tabs: controls with gestures, and a grid that also reuses its cells.
    tabs->userSelect(1);
    auto controls = std::dynamic_pointer_cast<DemoControlsViewController>(
        std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController())->topViewController());
    ASSERT_TRUE(controls);
    saveScreenshot(QStringLiteral("08-controls"));
    auto images = controls->view()->findChildren<UIImageView *>();
    // back() on an empty list is undefined, so the test stops here if there is no image.
    ASSERT_FALSE(images.isEmpty());
    QTest::mouseClick(images.back(), Qt::LeftButton);
    QTest::mouseDClick(images.back(), Qt::LeftButton);
    // Looks for the entries rather than comparing the list, since a double click may bring taps of
    // its own.
    EXPECT_TRUE(controls->gestures.contains("tap"));
    EXPECT_TRUE(controls->gestures.contains("double tap"));

    tabs->userSelect(2);
    // This tab holds the grid directly, so no navigation controller has to be unwrapped as for the
    // controls.
    auto grid = std::dynamic_pointer_cast<DemoGridViewController>(tabs->selectedViewController());
    ASSERT_TRUE(grid);
    settle();
    grid->grid->scrollToItem({0, 250}, false);
    // Item 250 of 300 is reached with fewer than 60 cells made, which is possible only if the grid
    // skips or reuses cells.
    EXPECT_LT(grid->grid->cellsCreated(), 60);
    // A cell at the target shows that the jump really arrived there; the low count alone would
    // also hold for a grid that never moved.
    ASSERT_TRUE(grid->grid->cellForItem({0, 250}));
    saveScreenshot(QStringLiteral("09-grid"));
}

} // namespace
