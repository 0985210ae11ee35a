/*
 * Exercises the pull-to-refresh and replaceable-header helpers on a minimal table screen. The
 * screen supplies the scroll view, the refresh action and the default header, while the helpers
 * create the control and swap the headers. Swapping back to the default takes a turn of the event
 * loop, so the tests process events before they look.
 */
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UITableViewController.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Table/RefreshControllable.h"
#include "Talvik/App/Table/TableHeaderReplaceable.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ProgressHeader : public UILabel, public TableHeaderViewReplaceable {
public:
    ProgressHeader()
        : UILabel(QStringLiteral("Uploading"))
    {
    }
    QWidget *headerWidget() override { return this; }
};

class FeedLikeViewController : public UITableViewController, public RefreshControllable, public TableHeaderReplaceable {
public:
    int refreshes = 0;
    bool withDefault = true;
    UIScrollView *scrollView() override { return tableView(); }
    void refresh() override { ++refreshes; }
    // Builds a new label on each call; null stands for a screen without a default header.
    QWidget *tableHeaderViewDefault() override { return withDefault ? new UILabel(QStringLiteral("Hello")) : nullptr; }
};

TEST(TableHelperTest, RefreshControlIsMadeOnceAndAPullRefreshesOnce)
{
    UIViewAnimation::setAnimationsEnabled(false);
    auto screen = std::make_shared<FeedLikeViewController>();
    EXPECT_FALSE(screen->isRefreshing());
    // Called before any control exists, which must be harmless. It must not call refresh() either,
    // as the count is still 1 after the pull.
    screen->beginRefreshing();
    UIRefreshControl *control = screen->addRefreshControl();
    EXPECT_EQ(screen->addRefreshControl(), control);
    control->userPulled();
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_TRUE(screen->isRefreshing());
    screen->endRefreshing();
    EXPECT_FALSE(screen->isRefreshing());
}

TEST(TableHelperTest, TemporaryHeaderPutsTheDefaultBackOnALaterTurn)
{
    UIViewAnimation::setAnimationsEnabled(false);
    auto screen = std::make_shared<FeedLikeViewController>();
    auto *progress = new ProgressHeader;
    screen->replaceTableHeaderView(progress);
    EXPECT_EQ(screen->tableView()->tableHeaderView(), progress);
    // This link is how finish() reaches the screen and has the default header restored.
    EXPECT_EQ(progress->delegate, screen.get());

    progress->finish();
    // The progress header is still in place when finish() returns, so it is not replaced in the
    // middle of its own call.
    EXPECT_EQ(screen->tableView()->tableHeaderView(), progress);
    QCoreApplication::processEvents();
    auto *header = qobject_cast<UILabel *>(screen->tableView()->tableHeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Hello");

    // A default of none leaves the table without header; none removes it at once.
    screen->withDefault = false;
    screen->replaceTableHeaderViewWithDefault();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->tableView()->tableHeaderView(), nullptr);
}

} // namespace
