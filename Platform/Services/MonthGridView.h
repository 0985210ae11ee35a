#pragma once

#include <QCalendar>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;

namespace Platform {

class MonthGridView;

// What a month grid shows: one month, that of `startDate`, laid out in weeks from `firstDayOfWeek`. The days of the
// neighbouring months may complete the first row (in-dates) and the last used row, or every row (out-dates).
struct MonthGridConfiguration {
    enum class InDates { off, forFirstMonth };
    enum class OutDates { off, tillEndOfRow, tillEndOfGrid };

    QDate startDate;
    QDate endDate;
    int numberOfRows = 6;
    QCalendar calendar;
    InDates inDates = InDates::forFirstMonth;
    OutDates outDates = OutDates::tillEndOfRow;
    Qt::DayOfWeek firstDayOfWeek = Qt::Sunday;
    // Unset by default; kept for callers that name it. A one-month grid behaves the same either way.
    std::optional<bool> hasStrictBoundaries;
};

// One day of the grid as the data source and delegate see it.
struct MonthGridCellState {
    enum class DateOwner {
        thisMonth,
        previousMonthWithinBoundary,
        previousMonthOutsideBoundary,
        followingMonthWithinBoundary,
        followingMonthOutsideBoundary,
    };

    QDate date;
    // The day of the month in the configured calendar ("7").
    QString text;
    DateOwner dateBelongsTo = DateOwner::thisMonth;
    int row = 0;
    int column = 0;
};

// A day's widget. A grid makes its cells once, through the factory given to registerCell, and hands the same cell
// of a position back on every reload.
class MonthGridCell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class MonthGridDataSource {
public:
    virtual ~MonthGridDataSource() = default;
    virtual MonthGridConfiguration configureCalendar(MonthGridView &grid) = 0;
};

class MonthGridDelegate {
public:
    virtual ~MonthGridDelegate() = default;
    // The cell to show for the day, usually `grid.dequeueCell(index)` filled in.
    virtual MonthGridCell *cellForItemAt(MonthGridView &grid, const QDate &date, const MonthGridCellState &state,
                                         int index) = 0;
    virtual void willDisplay(MonthGridView &, MonthGridCell &, const QDate &, const MonthGridCellState &, int) { }
};

// A month calendar: seven columns by up to six rows of day cells. It asks its data source for the configuration
// and its delegate for each day's cell when it is first shown and at every reload; positions without a day are left
// empty. Rows that no day uses keep their room, so the grid does not change height from month to month.
class MonthGridView : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 7;
    static constexpr int maximumRows = 6;

    explicit MonthGridView(QWidget *parent = nullptr);

    void setDataSource(MonthGridDataSource *source) { dataSource = source; }
    void setDelegate(MonthGridDelegate *grid) { delegate = grid; }
    // How the cells are made; must be set before the first reload.
    void registerCell(std::function<MonthGridCell *()> factory);
    template <typename Cell>
    void registerCell()
    {
        registerCell([] { return new Cell; });
    }
    MonthGridCell *dequeueCell(int index);

    // The days of a configuration in grid order (row by row); a position with no day is absent.
    static QList<std::optional<MonthGridCellState>> layout(const MonthGridConfiguration &configuration);

    // Asks for the configuration and every cell again.
    void reloadData();
    // The cell shown at the position (row * 7 + column), or none.
    MonthGridCell *cellAt(int index) const;
    const QList<std::optional<MonthGridCellState>> &cellStates() const { return states; }
    // How many rows hold at least one day.
    int usedRows() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    MonthGridDataSource *dataSource = nullptr;
    MonthGridDelegate *delegate = nullptr;
    std::function<MonthGridCell *()> makeCell;
    QGridLayout *grid;
    QList<QPointer<MonthGridCell>> made;
    QList<QPointer<MonthGridCell>> shown;
    QList<std::optional<MonthGridCellState>> states;
    bool loaded = false;
};

} // namespace Platform
