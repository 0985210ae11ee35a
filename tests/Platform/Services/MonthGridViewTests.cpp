/*
 * Checks which days a month grid shows and how the grid asks for its cells. The layout tests call
 * the static layout(), which turns a configuration into 42 positions, six weeks of seven days,
 * each holding a day or nothing. The last test drives a real grid through a recorder that serves
 * as both data source and delegate. Both must be set before reloadData(), which reads the
 * configuration and then requests the cells.
 */
#include "Platform/Services/MonthGridView.h"

#include <gtest/gtest.h>

namespace {

using Owner = Platform::MonthGridCellState::DateOwner;

// The last day is the day before the first of the next month, so month lengths and leap years need
// no table: February 2026 goes to 1 March and back to the 28th.
Platform::MonthGridConfiguration month(int year, int number)
{
    Platform::MonthGridConfiguration configuration;
    configuration.startDate = QDate(year, number, 1);
    configuration.endDate = configuration.startDate.addMonths(1).addDays(-1);
    return configuration;
}

// Counts up to the row of the last filled position, so empty places before it make no difference:
// a last index of 27 gives 27 / 7 + 1 = 4. With nothing filled it is 0.
int usedRows(const QList<std::optional<Platform::MonthGridCellState>> &cells)
{
    int rows = 0;
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i])
            rows = i / 7 + 1;
    return rows;
}

struct Recorder : Platform::MonthGridDataSource, Platform::MonthGridDelegate {
    // Handed out anew whenever the grid asks, so a test can change the month between two reloads.
    Platform::MonthGridConfiguration configuration;
    QList<QDate> asked;
    Platform::MonthGridConfiguration configureCalendar(Platform::MonthGridView &) override { return configuration; }
    Platform::MonthGridCell *cellForItemAt(Platform::MonthGridView &grid, const QDate &date,
                                           const Platform::MonthGridCellState &, int index) override
    {
        asked.append(date);
        // Asking by position lets the grid return the cell it already has there.
        return grid.dequeueCell(index);
    }
};

} // namespace

// Weeks from Sunday: a month takes four to six rows, completed by the days of its neighbours up to the end of its
// last row only.
TEST(MonthGridView, MonthsTakeFourToSixRows)
{
    // The rows follow from the weekday of the 1st: May 2026 starts on a Friday, so 5 days of April
    // and 31 of May make 36 places, which need 6 rows.
    const struct {
        int year, month, rows;
        const char *firstShown;
        const char *lastShown;
    } cases[] = {
        {2026, 2, 4, "2026-02-01", "2026-02-28"},                                            // 28 days from a Sunday
        {2026, 12, 5, "2026-11-29", "2027-01-02"}, {2026, 5, 6, "2026-04-26", "2026-06-06"}, // 31 days from a Friday
        {2026, 8, 6, "2026-07-26", "2026-09-05"},                                            // 31 days from a Saturday
        {2027, 5, 6, "2027-04-25", "2027-06-05"},                                            // 31 days from a Saturday
    };
    for (const auto &c : cases) {
        const auto cells = Platform::MonthGridView::layout(month(c.year, c.month));
        ASSERT_EQ(cells.size(), 42);
        EXPECT_EQ(usedRows(cells), c.rows) << c.year << "-" << c.month;
        ASSERT_TRUE(cells.first());
        EXPECT_EQ(cells.first()->date, QDate::fromString(QString::fromLatin1(c.firstShown), Qt::ISODate));
        // With 5 rows the last used position is 5 * 7 - 1 = 34, and 35 to 41 must be empty.
        const int last = c.rows * 7 - 1;
        ASSERT_TRUE(cells[last]);
        EXPECT_EQ(cells[last]->date, QDate::fromString(QString::fromLatin1(c.lastShown), Qt::ISODate));
        for (int i = last + 1; i < 42; ++i)
            EXPECT_FALSE(cells[i]) << "rows after the last used one stay empty";
        for (const auto &cell : cells) {
            if (!cell)
                continue;
            const bool inMonth = cell->date.month() == c.month;
            EXPECT_EQ(cell->dateBelongsTo == Owner::thisMonth, inMonth) << qPrintable(cell->date.toString());
            if (!inMonth) {
                EXPECT_TRUE(cell->dateBelongsTo == Owner::previousMonthOutsideBoundary
                            || cell->dateBelongsTo == Owner::followingMonthOutsideBoundary);
            }
            EXPECT_EQ(cell->text, QString::number(cell->date.day()));
        }
    }
}

TEST(MonthGridView, NeighbouringDaysCanBeLeftOutOrFillTheGrid)
{
    auto configuration = month(2026, 12);
    configuration.inDates = Platform::MonthGridConfiguration::InDates::off;
    configuration.outDates = Platform::MonthGridConfiguration::OutDates::tillEndOfGrid;
    configuration.firstDayOfWeek = Qt::Monday;
    const auto cells = Platform::MonthGridView::layout(configuration);
    EXPECT_FALSE(cells[0]) << "30 November is left out";
    ASSERT_TRUE(cells[1]);
    EXPECT_EQ(cells[1]->date, QDate(2026, 12, 1)) << "a Tuesday, second from Monday";
    ASSERT_TRUE(cells[41]);
    // One empty place and 31 days of December leave 42 - 32 = 10 places, so the last one belongs
    // to January.
    EXPECT_EQ(cells[41]->dateBelongsTo, Owner::followingMonthOutsideBoundary);
}

// The grid asks its delegate for each day once per reload and keeps one cell per position.
TEST(MonthGridView, ReloadAsksForEveryDayAgain)
{
    Recorder recorder;
    recorder.configuration = month(2026, 2);
    Platform::MonthGridView grid;
    grid.registerCell<Platform::MonthGridCell>();
    grid.setDataSource(&recorder);
    grid.setDelegate(&recorder);
    grid.reloadData();
    // 28 days fill exactly four rows, and the 14 empty positions are not asked for.
    EXPECT_EQ(recorder.asked.size(), 28);
    EXPECT_EQ(grid.usedRows(), 4);
    Platform::MonthGridCell *first = grid.cellAt(0);
    ASSERT_TRUE(first);
    recorder.configuration = month(2026, 5);
    grid.reloadData();
    // The count runs on over both reloads. May fills all 42 positions, and the neighbours' days
    // are asked for like its own.
    EXPECT_EQ(recorder.asked.size(), 28 + 42);
    EXPECT_EQ(grid.cellAt(0), first) << "the position's cell is handed back";
    EXPECT_EQ(grid.usedRows(), 6);
}
