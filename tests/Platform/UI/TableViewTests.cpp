#include "tests/support/UITest.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UITableViewController.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

class NumberCell : public UITableViewCell {
    Q_OBJECT
public:
    NumberCell()
    {
        label = new QLabel(contentView());
        auto *column = new QVBoxLayout(contentView());
        column->addWidget(label);
    }
    void prepareForReuse() override
    {
        UITableViewCell::prepareForReuse();
        ++reuses;
        label->clear();
    }
    QLabel *label;
    int reuses = 0;
};

class TallCell : public UITableViewCell {
    Q_OBJECT
public:
    QSize sizeHint() const override { return QSize(100, height); }
    int height = 80;
};

// A list of numbered rows in one or two sections, recording the table's callbacks.
class NumbersViewController : public UITableViewController {
public:
    int rows = 500;
    int sections = 1;
    bool tall = false;
    // How tall the tall rows measure.
    int tallHeight = 80;
    // Given: the rows show these numbers and say so, in place of their index.
    std::optional<std::vector<int>> shown;
    QStringList events;
    std::vector<IndexPath> selected;
    int refreshes = 0;

    void refresh() { ++refreshes; }

protected:
    void viewDidLoad() override
    {
        tableView()->registerCell<NumberCell>();
        tableView()->registerCell<TallCell>();
        tableView()->setRowHeight(44);
        setRefreshControl(new UIRefreshControl);
        connect(refreshControl(), &UIRefreshControl::valueChanged, this, [this]() { refresh(); });
    }
    int numberOfSections(UITableView &) override { return sections; }
    int numberOfRowsInSection(UITableView &, int) override { return shown ? int(shown->size()) : rows; }
    QString identityForRowAt(UITableView &, const IndexPath &path) override
    {
        return shown ? QString::number(shown->at(size_t(path.row))) : QString();
    }
    UITableViewCell *cellForRowAt(UITableView &table, const IndexPath &path) override
    {
        if (tall) {
            auto *cell = table.dequeueReusableCell<TallCell>(path);
            cell->height = tallHeight;
            return cell;
        }
        auto *cell = table.dequeueReusableCell<NumberCell>(path);
        cell->label->setText(QString::number(path.row));
        return cell;
    }
    std::optional<int> heightForRowAt(UITableView &, const IndexPath &) override
    {
        return tall ? std::optional<int>(UITableView::automaticDimension) : std::nullopt;
    }
    QWidget *viewForHeaderInSection(UITableView &, int section) override
    {
        return sections > 1 ? new QLabel(QStringLiteral("Section %1").arg(section)) : nullptr;
    }
    std::optional<int> heightForHeaderInSection(UITableView &, int) override
    {
        return sections > 1 ? std::optional<int>(30) : std::nullopt;
    }
    void willDisplayHeaderView(UITableView &, QWidget &, int section) override
    {
        events.append(QStringLiteral("header+%1").arg(section));
    }
    void didEndDisplayingHeaderView(UITableView &, QWidget &, int section) override
    {
        events.append(QStringLiteral("header-%1").arg(section));
    }
    void didSelectRowAt(UITableView &, const IndexPath &path) override { selected.push_back(path); }
};

class TableViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        screen = std::make_shared<NumbersViewController>();
    }
    UITableView &table() { return *screen->tableView(); }
    void start()
    {
        show(screen);
        screen->layoutIfNeeded();
        table().reloadData();
    }
    std::shared_ptr<NumbersViewController> screen;
};

TEST_F(TableViewTest, MakesCellsOnlyForVisibleRowsAndReusesThemWhileScrolling)
{
    start();
    const int visibleRows = table().viewport()->height() / 44 + 1;
    EXPECT_LE(table().cellsCreated(), visibleRows + 1);
    EXPECT_EQ(table().visibleCells().size(), size_t(table().cellsCreated()));

    table().scrollToRow({0, 499}, UITableView::ScrollPosition::bottom, false);
    EXPECT_LE(table().cellsCreated(), visibleRows + 2);
    ASSERT_TRUE(table().cellForRow({0, 499}));
    EXPECT_EQ(static_cast<NumberCell *>(table().cellForRow({0, 499}))->label->text(), "499");
    EXPECT_EQ(table().cellForRow({0, 0}), nullptr);

    int reuses = 0;
    for (UITableViewCell *cell : table().visibleCells())
        reuses += static_cast<NumberCell *>(cell)->reuses;
    EXPECT_GT(reuses, 0);

    // Every visible cell shows its own row.
    for (const IndexPath &path : table().indexPathsForVisibleRows())
        EXPECT_EQ(static_cast<NumberCell *>(table().cellForRow(path))->label->text(), QString::number(path.row));
}

TEST_F(TableViewTest, ReloadingAShorterListDropsCellsOfRowsThatAreGone)
{
    start();
    table().scrollToRow({0, 400}, UITableView::ScrollPosition::top, false);
    screen->rows = 3;
    table().reloadData();
    EXPECT_EQ(table().numberOfRows(0), 3);
    EXPECT_EQ(table().visibleCells().size(), 3u);
    EXPECT_EQ(table().contentOffset().y(), 0);
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate)
{
    screen->rows = 5;
    start();
    UITableViewCell *cell = table().cellForRow({0, 2});
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_EQ(screen->selected.size(), 1u);
    EXPECT_EQ(screen->selected.front(), (IndexPath{0, 2}));
    EXPECT_EQ(table().indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cell->isSelected());
}

TEST_F(TableViewTest, AutomaticHeightsComeFromTheCells)
{
    screen->tall = true;
    screen->rows = 30;
    start();
    EXPECT_EQ(table().rectForRow({0, 0}).height(), 80);
    EXPECT_EQ(table().rectForRow({0, 1}).top(), 80);
}

TEST_F(TableViewTest, SectionHeadersReportEnteringAndLeavingTheView)
{
    screen->sections = 2;
    screen->rows = 40;
    start();
    // A reload replaces the header views, so the first ones left and the new one came.
    EXPECT_EQ(screen->events, QStringList({"header+0", "header-0", "header+0"}));
    screen->events.clear();
    table().scrollToRow({1, 0}, UITableView::ScrollPosition::top, false);
    EXPECT_EQ(screen->events, QStringList({"header-0", "header+1"}));
}

// Pinned by default, as the platform does; a table told otherwise lets a header leave with its rows.
TEST_F(TableViewTest, UnpinnedSectionHeadersScrollAwayWithTheirRows)
{
    screen->sections = 2;
    screen->rows = 40;
    start();
    table().scrollToRow({0, 10}, UITableView::ScrollPosition::top, false);
    ASSERT_TRUE(table().headerView(0));
    EXPECT_TRUE(table().headerView(0)->isVisible());
    EXPECT_EQ(table().headerView(0)->mapTo(table().viewport(), QPoint()).y(), 0);
    table().setSectionHeadersPinned(false);
    EXPECT_TRUE(table().headerView(0)->isHidden());
    EXPECT_EQ(screen->events.last(), "header-0");
}

// A header that shows a shorter text (a greeting after the name was shortened) is as high as its text again, and
// the rows move up under it: no gap is left where its old lines were; a longer text moves them down again. The same
// holds for a text set while the table is out of sight (a screen on top of it) that it shows once back on screen.
TEST_F(TableViewTest, RowsFollowTheHeaderWhenItsTextChanges)
{
    start();
    auto *header = new QWidget;
    auto *label = new QLabel(header);
    label->setWordWrap(true);
    auto *column = new QVBoxLayout(header);
    column->addWidget(label);
    const QString longText =
        QStringLiteral("Hi Bartholomew Alexander Maximilian Fitzgerald Montgomery Wellington Ashford Pemberton "
                       "Kingsley Harrington Whitmore Beaumont Carrington,");
    label->setText(longText);
    table().setTableHeaderView(header);
    settle();
    const int tall = header->height();
    EXPECT_EQ(table().rectForRow({0, 0}).top(), tall);
    for (const bool outOfSight : {false, true})
        for (const QString &text : {QStringLiteral("Hi Bo,"), longText}) {
            const QString step = text.left(6) + (outOfSight ? QStringLiteral(" out of sight") : QString());
            if (outOfSight)
                table().hide();
            label->setText(text);
            // Back on screen before the header asks for its new height.
            if (outOfSight)
                table().show();
            settle();
            EXPECT_EQ(header->height(), header->heightForWidth(table().viewport()->width())) << qPrintable(step);
            EXPECT_EQ(table().rectForRow({0, 0}).top(), header->height()) << qPrintable(step);
            EXPECT_EQ(table().cellForRow({0, 0})->y(), header->height()) << qPrintable(step);
            EXPECT_EQ(header->height() < tall, text != longText) << qPrintable(step);
        }
    EXPECT_EQ(header->height(), tall);
}

// The same for the footer under the rows: it sits right below the last row at the height its text needs, also when
// the text changed while the table was out of sight.
TEST_F(TableViewTest, TheFooterFollowsItsTextBelowTheRows)
{
    screen->rows = 3;
    start();
    auto *footer = new QWidget;
    auto *label = new QLabel(footer);
    label->setWordWrap(true);
    auto *column = new QVBoxLayout(footer);
    column->addWidget(label);
    const QString longText = QString(QStringLiteral("Share a photo with the family. ")).repeated(12);
    label->setText(QStringLiteral("Share"));
    table().setTableFooterView(footer);
    settle();
    for (const bool outOfSight : {false, true})
        for (const QString &text : {longText, QStringLiteral("Share")}) {
            const QString step = text.left(12) + (outOfSight ? QStringLiteral(" out of sight") : QString());
            if (outOfSight)
                table().hide();
            label->setText(text);
            if (outOfSight)
                table().show();
            settle();
            EXPECT_EQ(footer->height(), footer->sizeHint().height()) << qPrintable(step);
            EXPECT_EQ(footer->y(), table().rectForRow({0, 2}).bottom() + 1) << qPrintable(step);
        }
}

TEST_F(TableViewTest, ReloadRowsAsksForTheRowAgain)
{
    screen->rows = 5;
    start();
    auto *cell = static_cast<NumberCell *>(table().cellForRow({0, 1}));
    cell->label->setText(QStringLiteral("stale"));
    table().reloadRows({{0, 1}});
    EXPECT_EQ(static_cast<NumberCell *>(table().cellForRow({0, 1}))->label->text(), "1");
}

TEST_F(TableViewTest, WheelPastTheTopRefreshesOnceUntilEnded)
{
    start();
    auto *control = screen->refreshControl();
    control->beginRefreshing();
    EXPECT_EQ(screen->refreshes, 0);
    control->endRefreshing();
    auto wheelUp = [&]() {
        QWheelEvent event(QPointF(10, 10), table().mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table().viewport(), &event);
    };
    for (int i = 0; i < 10; ++i)
        wheelUp();
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_EQ(table().contentInset().top(), UIRefreshControl::barHeight);
    control->endRefreshing();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(table().contentInset().top(), 0);
}

// A refresh that starts and ends while the list is scrolled leaves the rows where they are on screen; at the top the
// control's room opens above the first row and closes again.
TEST_F(TableViewTest, ARefreshMovesNoScrolledRow)
{
    start();
    auto *control = screen->refreshControl();
    for (const double from : {0.0, 1000.0}) {
        table().setContentOffset(QPointF(0, from), false);
        const int onScreen = table().rectForRow({0, 30}).top() - int(table().contentOffset().y());
        control->beginRefreshing();
        EXPECT_EQ(table().contentOffset().y(), from == 0 ? -UIRefreshControl::barHeight : from);
        control->endRefreshing();
        EXPECT_EQ(table().contentOffset().y(), from);
        EXPECT_EQ(table().rectForRow({0, 30}).top() - int(table().contentOffset().y()), onScreen) << from;
    }
}

// Where a row stands on screen: the top of its cell in the view, none when it has no cell.
std::optional<int> shownTop(UITableView &table, const IndexPath &row)
{
    UITableViewCell *cell = table.cellForRow(row);
    if (!cell || cell->isHidden())
        return std::nullopt;
    return cell->mapTo(table.viewport(), QPoint()).y();
}

// The row whose cell covers the top edge of the view.
std::optional<IndexPath> rowAtTheTop(UITableView &table)
{
    for (const IndexPath &path : table.indexPathsForVisibleRows())
        if (const auto top = shownTop(table, path); top && *top <= 0 && *top + table.cellForRow(path)->height() > 0)
            return path;
    return std::nullopt;
}

// Scrolls until the row's top is 30 px out of view.
void scrollPartWayInto(UITableView &table, const IndexPath &row)
{
    table.scrollToRow(row, UITableView::ScrollPosition::top, false);
    table.setContentOffset(table.contentOffset() + QPointF(0, 30));
    settle();
}

// Scrolled a few screens down, a reload whose rows measure taller (or shorter) than before keeps the row at the top of
// the view where it was on screen, through each of the table's reloads: the rows above it are not all put back to the
// table's estimate, and the rows in view are measured anew around it. Rows inserted above it move it to its new index
// only; a list at its top stays at its top.
TEST_F(TableViewTest, AReloadKeepsTheRowAtTheTopInItsPlace)
{
    screen->tall = true;
    screen->rows = 200;
    start();
    struct Case {
        const char *name;
        int newHeight;
        std::function<void(UITableView &)> reload;
        int moved;
    };
    const std::vector<Case> cases = {
        {"reloadData, taller", 120, [](UITableView &table) { table.reloadData(); }, 0},
        {"reloadData, shorter", 50, [](UITableView &table) { table.reloadData(); }, 0},
        {"reloadSections", 100, [](UITableView &table) { table.reloadSections({0}); }, 0},
        {"insertRows above", 90,
         [this](UITableView &table) {
             screen->rows += 2;
             table.insertRows({{0, 0}, {0, 5}});
         },
         2},
        {"deleteRows above", 70,
         [this](UITableView &table) {
             screen->rows -= 1;
             table.deleteRows({{0, 3}});
         },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->tallHeight = 80;
        table().reloadData();
        scrollPartWayInto(table(), {0, 40});
        const auto before = rowAtTheTop(table());
        ASSERT_TRUE(before);
        const auto placeBefore = shownTop(table(), *before);
        ASSERT_TRUE(placeBefore);
        ASSERT_LT(*placeBefore, 0) << "the row is part way out of view";
        screen->tallHeight = c.newHeight;
        c.reload(table());
        const IndexPath same{before->section, before->row + c.moved};
        EXPECT_EQ(shownTop(table(), same), placeBefore);
        settle();
        EXPECT_EQ(shownTop(table(), same), placeBefore) << "once the loop turned";
        EXPECT_EQ(rowAtTheTop(table()), same);
        for (const IndexPath &path : table().indexPathsForVisibleRows())
            EXPECT_EQ(table().rectForRow(path).height(), c.newHeight) << path.row;
    }
    // At its top, the list stays there.
    table().setContentOffset(QPointF(0, 0));
    screen->tallHeight = 80;
    table().reloadData();
    EXPECT_EQ(table().contentOffset().y(), 0);
    EXPECT_EQ(shownTop(table(), {0, 0}), 0);
}

// Rows that say who they show (a post's id) are known by it at a reload: whatever came or went above the row at the
// top of the view, that row stays where it was on screen and gets back the cell that showed it; when it went itself,
// the row that was below it stays in its place instead. By its index alone the view showed other rows there. A header
// at the top edge stays as it is, with whatever row comes first under it.
TEST_F(TableViewTest, AReloadKeepsTheRowAtTheTopByWhoItShows)
{
    screen->tall = true;
    start();
    const auto erase = [](std::vector<int> &numbers, int number) {
        numbers.erase(std::find(numbers.begin(), numbers.end(), number));
    };
    struct Case {
        const char *name;
        // Changes the numbers shown, given the number at the top of the view.
        std::function<void(std::vector<int> &, int top)> change;
        // Which row keeps its place: the one at the top (0) or the one below it (1).
        int kept;
    };
    const std::vector<Case> cases = {
        {"three new rows above",
         [](std::vector<int> &numbers, int) {
             numbers.insert(numbers.begin(), {-1, -2, -3});
         },
         0},
        {"rows gone above",
         [&](std::vector<int> &numbers, int) {
             erase(numbers, 3);
             erase(numbers, 20);
         },
         0},
        {"rows new and gone above and below",
         [&](std::vector<int> &numbers, int top) {
             erase(numbers, 5);
             numbers.insert(numbers.begin(), -1);
             erase(numbers, top + 1);
             numbers.insert(numbers.end(), -2);
         },
         0},
        {"the row at the top gone", [&](std::vector<int> &numbers, int top) { erase(numbers, top); }, 1},
        {"nothing changed", [](std::vector<int> &, int) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> numbers(200);
        std::iota(numbers.begin(), numbers.end(), 0);
        screen->shown = numbers;
        table().reloadData();
        scrollPartWayInto(table(), {0, 40});
        const auto top = rowAtTheTop(table());
        ASSERT_TRUE(top);
        const IndexPath keptBefore{0, top->row + c.kept};
        const int number = numbers[size_t(keptBefore.row)];
        const auto place = shownTop(table(), keptBefore);
        ASSERT_TRUE(place);
        UITableViewCell *cell = table().cellForRow(keptBefore);
        c.change(numbers, numbers[size_t(top->row)]);
        screen->shown = numbers;
        table().reloadData();
        const IndexPath keptNow{0, int(std::find(numbers.begin(), numbers.end(), number) - numbers.begin())};
        EXPECT_EQ(shownTop(table(), keptNow), place);
        settle();
        EXPECT_EQ(shownTop(table(), keptNow), place) << "once the loop turned";
        EXPECT_EQ(table().cellForRow(keptNow), cell) << "the row's own cell";
    }
    // Scrolled only part way into a header above the rows, the header is what shows at the top edge: it stays, and
    // the new rows come in under it.
    auto *header = new QWidget;
    header->setFixedHeight(200);
    table().setTableHeaderView(header);
    std::vector<int> numbers(200);
    std::iota(numbers.begin(), numbers.end(), 0);
    screen->shown = numbers;
    table().reloadData();
    table().setContentOffset(QPointF(0, 100));
    settle();
    const auto first = shownTop(table(), {0, 0});
    ASSERT_EQ(first, 100);
    numbers.insert(numbers.begin(), {-1, -2, -3});
    screen->shown = numbers;
    table().reloadData();
    settle();
    EXPECT_EQ(table().contentOffset().y(), 100);
    EXPECT_EQ(shownTop(table(), {0, 0}), first) << "the newest row right under the header";
    table().setTableHeaderView(nullptr);
    screen->shown.reset();
}

// Over a tall top inset (a person's page, whose card stands behind the rows), the pinned section header moves up
// with the rows until it is whole in view, and stays whole there; it was pinned at the inset, below the view's bottom
// edge, where nothing could bring it into view.
TEST_F(TableViewTest, APinnedSectionHeaderComesWholeIntoViewOverATallInset)
{
    screen->sections = 2;
    start();
    const int height = table().viewport()->height();
    QMargins inset = table().contentInset();
    inset.setTop(height - 10);
    table().setContentInset(inset);
    const auto shown = [&] {
        QWidget *header = table().headerView(0);
        return header && header->isVisible() ? header->mapTo(table().viewport(), QPoint()).y() : -1;
    };
    const struct {
        int scrolled;
        int shownAt;
    } cases[] = {{0, height - 10}, {10, height - 20}, {20, height - 30}, {60, height - 30}, {200, height - 30}};
    for (const auto &c : cases) {
        table().setContentOffset(QPointF(0, -inset.top() + c.scrolled));
        settle();
        EXPECT_EQ(shown(), c.shownAt) << "scrolled by " << c.scrolled;
    }
}

// A table header that is replaced or changes its height above a scrolled view (an upload's progress giving way to
// the greeting) leaves the rows in view where they are; at the top, where the header is in view, the rows move with it.
TEST_F(TableViewTest, AHeaderChangingAboveTheViewLeavesTheRowsInPlace)
{
    start();
    // A header whose content is `height` tall; the content's own height may change later.
    const auto headerOf = [](int height) {
        auto *header = new QWidget;
        auto *content = new QWidget(header);
        content->setFixedHeight(height);
        auto *column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        return std::pair{header, content};
    };
    auto [first, firstContent] = headerOf(120);
    table().setTableHeaderView(first);
    settle();
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"growing", [content = firstContent] { content->setFixedHeight(200); }},
        {"replaced by a shorter one", [&] { table().setTableHeaderView(headerOf(60).first); }},
        {"removed", [this] { table().setTableHeaderView(nullptr); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        table().setContentOffset(QPointF(0, 900));
        settle();
        const auto row = rowAtTheTop(table());
        ASSERT_TRUE(row);
        const auto place = shownTop(table(), *row);
        const int headerBefore = table().rectForRow({0, 0}).top();
        c.change();
        settle();
        ASSERT_NE(table().rectForRow({0, 0}).top(), headerBefore) << "the header changed";
        EXPECT_EQ(shownTop(table(), *row), place);
    }
    auto [header, content] = headerOf(120);
    table().setTableHeaderView(header);
    table().setContentOffset(QPointF(0, 0));
    settle();
    content->setFixedHeight(40);
    settle();
    EXPECT_EQ(table().contentOffset().y(), 0);
    EXPECT_EQ(shownTop(table(), {0, 0}), 40);
}

// A reply that comes while an animated scroll is under way: the row at the top stays in its place, and the scroll goes
// on from there to the content it was going to, without going back to where that content stood before.
TEST_F(TableViewTest, AReloadDuringAScrollKeepsItsPlaceAndTheScrollGoesOn)
{
    using Platform::DateFormatEnvironment;
    using namespace std::chrono_literals;
    screen->tall = true;
    screen->rows = 200;
    start();
    table().scrollToRow({0, 40}, UITableView::ScrollPosition::top, false);
    settle();
    UIViewAnimation::setAnimationsEnabled(true);
    DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    const auto restore = qScopeGuard([] {
        DateFormatEnvironment::advance(10s);
        settle();
        DateFormatEnvironment::setNow(std::nullopt);
        UIViewAnimation::setAnimationsEnabled(false);
    });
    const double start = table().contentOffset().y();
    const double goal = start + 600;
    table().setContentOffset(QPointF(0, goal), true);
    DateFormatEnvironment::advance(150ms);
    settle();
    ASSERT_GT(table().contentOffset().y(), start);
    ASSERT_LT(table().contentOffset().y(), goal);
    const auto top = rowAtTheTop(table());
    ASSERT_TRUE(top);
    const auto place = shownTop(table(), *top);
    const double held = table().contentOffset().y();
    // Two new rows come above, and the rows measure shorter.
    screen->tallHeight = 40;
    screen->rows += 2;
    table().insertRows({{0, 0}, {0, 1}});
    const IndexPath same{top->section, top->row + 2};
    EXPECT_EQ(shownTop(table(), same), place);
    const double moved = table().contentOffset().y() - held;
    ASSERT_NE(moved, 0);
    // Frame by frame, on towards the goal: no frame goes back to the old heights' places.
    double last = table().contentOffset().y();
    for (int frame = 0; frame < 30; ++frame) {
        DateFormatEnvironment::advance(16ms);
        settle();
        const double now = table().contentOffset().y();
        EXPECT_GE(now, last) << frame;
        EXPECT_LE(now - last, 100) << frame;
        last = now;
    }
    EXPECT_EQ(table().contentOffset().y(), std::min(goal + moved, table().maximumContentOffset().y()))
        << "the scroll ends where its content now is";
}

// Square tiles half the view wide, two in a row: just under a tile's height, the row overflows while the vertical bar
// is hidden and fits once the bar takes its room.
class HalfWidthTiles : public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    int numberOfItemsInSection(UICollectionView &, int) override { return 2; }
    UICollectionViewCell *cellForItemAt(UICollectionView &grid, const IndexPath &path) override
    {
        return grid.dequeueReusableCell<UICollectionViewCell>(path);
    }
    std::optional<QSize> sizeForItemAt(UICollectionView &grid, const IndexPath &) override
    {
        const int side = grid.viewport()->width() / 2;
        return QSize(side, side);
    }
};

// Counts how often the bar comes and goes, and after far too many times keeps it on screen so that a failing test
// ends instead of hanging.
class BarWatch : public QObject {
public:
    explicit BarWatch(UIScrollView &view)
        : view(view)
    {
        view.verticalScrollBar()->parentWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && ++flips == 1000)
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return false;
    }
    UIScrollView &view;
    int flips = 0;
};

class ScrollBarTest : public UITest { };

TEST_F(ScrollBarTest, ABarThatWouldComeAndGoForEverSettles)
{
    const int width = 300;
    const int bar = UICollectionView().verticalScrollBar()->sizeHint().width();
    ASSERT_GT(bar, 2);
    const int narrowSide = (width - bar) / 2;
    struct Case {
        int height;
        bool barShown;
    };
    // Tall enough for the bar-less row; too short even for the narrower row; and two heights in between, where only
    // a bar that stays gives a steady screen.
    for (const Case &c :
         {Case{width / 2 + 1, false}, Case{narrowSide - 10, true}, Case{narrowSide, true}, Case{width / 2 - 1, true}}) {
        SCOPED_TRACE(c.height);
        UICollectionView grid;
        HalfWidthTiles tiles;
        grid.registerCell<UICollectionViewCell>();
        grid.setDataSource(&tiles);
        grid.setDelegate(&tiles);
        grid.setMinimumInteritemSpacing(0);
        grid.resize(width, c.height);
        BarWatch watch(grid);
        grid.show();
        grid.reloadData();
        settle();
        EXPECT_LT(watch.flips, 20);
        EXPECT_EQ(grid.verticalScrollBar()->isVisible(), c.barShown);
        EXPECT_EQ(grid.visibleCells().size(), 2u);
    }
}

// Rows of words that wrap, each as tall as its text at the table's width.
class WrappingRows : public UITableViewDataSource {
public:
    int rows = 0;
    int numberOfRowsInSection(UITableView &, int) override { return rows; }
    UITableViewCell *cellForRowAt(UITableView &table, const IndexPath &path) override
    {
        auto *cell = table.dequeueReusableCell<NumberCell>(path);
        cell->label->setWordWrap(true);
        cell->label->setText(QStringLiteral("Row %1: ").arg(path.row)
                             + QStringLiteral("a few words that wrap onto the next line ").repeated(3));
        return cell;
    }
};

// Rows measured while the whole width was theirs grow when the vertical bar takes its share, also when the bar came
// while the table was out of sight and a row had been scrolled to: each row is measured again at the width it is
// shown at, and the row scrolled to at the end of the list stays whole in view.
TEST_F(ScrollBarTest, RowsAreMeasuredAtTheWidthLeftBesideTheBar)
{
    const int width = 300;
    for (const bool inSight : {true, false})
        for (const int rows : {2, 3, 6}) {
            SCOPED_TRACE(
                QStringLiteral("%1 rows, %2").arg(rows).arg(inSight ? "in sight" : "shown later").toStdString());
            WrappingRows source;
            source.rows = rows;
            // How tall the rows are with the whole width theirs.
            int needed = 0;
            {
                UITableView table;
                table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                table.registerCell<NumberCell>();
                table.setDataSource(&source);
                table.resize(width, 2000);
                table.show();
                table.reloadData();
                settle();
                for (int row = 0; row < rows; ++row)
                    needed += table.rectForRow({0, row}).height();
            }
            // A pixel too short for them: the bar comes only after the rows were measured without it.
            QWidget window;
            window.resize(width, needed - 1);
            auto *table = new UITableView(UITableView::Style::plain, &window);
            table->registerCell<NumberCell>();
            table->setDataSource(&source);
            table->resize(width, needed - 1);
            if (inSight)
                window.show();
            table->reloadData();
            // Scrolled to the last row at once, as a screen opened on a row does.
            table->scrollToRow({0, rows - 1}, UITableView::ScrollPosition::bottom, false);
            settle();
            window.show();
            settle();
            ASSERT_TRUE(table->verticalScrollBar()->isVisible());
            const int shownWidth = table->viewport()->width();
            for (UITableViewCell *cell : table->visibleCells())
                EXPECT_GE(cell->height(), cell->heightForWidth(shownWidth));
            UITableViewCell *last = table->cellForRow({0, rows - 1});
            ASSERT_TRUE(last);
            EXPECT_LE(last->mapTo(table->viewport(), QPoint(0, last->height())).y(), table->viewport()->height())
                << "the row scrolled to is whole";
            // Scrolled to the end with the bar, the last row shows whole.
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            settle();
            last = table->cellForRow({0, rows - 1});
            ASSERT_TRUE(last);
            EXPECT_GE(last->height(), last->heightForWidth(shownWidth));
            EXPECT_LE(last->mapTo(table->viewport(), QPoint(0, last->height())).y(), table->viewport()->height());
        }
}

} // namespace

#include "TableViewTests.moc"
