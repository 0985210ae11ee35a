/*
 * Turns a month configuration into a fixed grid of 42 positions and fills them with day widgets. A
 * reload asks the data source for the configuration, has the static layout compute a state or
 * nothing for each position, then asks the delegate for a cell wherever there is a state. The
 * delegate normally calls back into dequeueCell, which creates the widget for that position on
 * first use and keeps it for later reloads.
 */
#include "Platform/Services/MonthGridView.h"

#include <QGridLayout>

namespace Platform {

MonthGridView::MonthGridView(QWidget *parent)
    : QWidget(parent)
    , grid(new QGridLayout(this))
{
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 0; r < maximumRows; ++r)
        grid->setRowStretch(r, 1);
    // Both lists are sized for the full grid whatever the configured row count, so a position
    // keeps its index and its widget between months. `made` holds what the factory built, `shown`
    // what the delegate returned, which may be a different widget.
    made.resize(columns * maximumRows);
    shown.resize(columns * maximumRows);
}

void MonthGridView::registerCell(std::function<MonthGridCell *()> factory)
{
    makeCell = std::move(factory);
}

MonthGridCell *MonthGridView::dequeueCell(int index)
{
    if (index < 0 || index >= made.size() || !makeCell)
        return nullptr;
    // The entries are guarded pointers, so a cell destroyed elsewhere reads as null here and is
    // built anew.
    if (!made[index]) {
        MonthGridCell *cell = makeCell();
        // An empty position keeps its room, so that the rows stay the same height.
        QSizePolicy policy = cell->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        cell->setSizePolicy(policy);
        grid->addWidget(cell, index / columns, index % columns);
        made[index] = cell;
    }
    return made[index];
}

QList<std::optional<MonthGridCellState>> MonthGridView::layout(const MonthGridConfiguration &configuration)
{
    const int rows = qBound(1, configuration.numberOfRows, maximumRows);
    QList<std::optional<MonthGridCellState>> out(rows * columns);
    const QCalendar &calendar = configuration.calendar;
    if (!configuration.startDate.isValid())
        return out;
    const QCalendar::YearMonthDay start = calendar.partsFromDate(configuration.startDate);
    const QDate first = calendar.dateFromParts(start.year, start.month, 1);
    const int length = calendar.daysInMonth(start.month, start.year);
    const QDate last = first.addDays(length - 1);
    // Columns before the first day: the days from the first day of the week up to it.
    const int lead = (first.dayOfWeek(calendar) - int(configuration.firstDayOfWeek) + 7) % 7;
    const int lastUsed = lead + length - 1;
    // With a lead of 3 and 30 days, the last day sits at index 32 and its row ends at (32 / 7 + 1)
    // * 7 - 1 = 34.
    const int lastOfRow = (lastUsed / columns + 1) * columns - 1;

    const auto outside = [&](const QDate &date) {
        return (configuration.startDate.isValid() && date < configuration.startDate)
               || (configuration.endDate.isValid() && date > configuration.endDate);
    };
    for (int index = 0; index < out.size(); ++index) {
        const QDate date = first.addDays(index - lead);
        MonthGridCellState state;
        state.date = date;
        state.text = QString::number(calendar.partsFromDate(date).day);
        state.row = index / columns;
        state.column = index % columns;
        // Days of the month itself take neither branch and stay `thisMonth`, even when they fall
        // before the start date or after the end date.
        if (date < first) {
            if (configuration.inDates == MonthGridConfiguration::InDates::off)
                continue;
            state.dateBelongsTo = outside(date) ? MonthGridCellState::DateOwner::previousMonthOutsideBoundary
                                                : MonthGridCellState::DateOwner::previousMonthWithinBoundary;
        } else if (date > last) {
            const bool generated =
                configuration.outDates == MonthGridConfiguration::OutDates::tillEndOfGrid
                || (configuration.outDates == MonthGridConfiguration::OutDates::tillEndOfRow && index <= lastOfRow);
            if (!generated)
                continue;
            state.dateBelongsTo = outside(date) ? MonthGridCellState::DateOwner::followingMonthOutsideBoundary
                                                : MonthGridCellState::DateOwner::followingMonthWithinBoundary;
        }
        out[index] = state;
    }
    return out;
}

void MonthGridView::reloadData()
{
    // Set before the callbacks run, so a show event arriving meanwhile does not start a second
    // load.
    loaded = true;
    states = dataSource ? layout(dataSource->configureCalendar(*this)) : QList<std::optional<MonthGridCellState>>();
    for (int index = 0; index < shown.size(); ++index) {
        MonthGridCell *cell = nullptr;
        // `states` is shorter than `shown` when fewer than six rows are configured; the positions
        // beyond it get no cell and are hidden below.
        if (index < states.size() && states[index] && delegate) {
            cell = delegate->cellForItemAt(*this, states[index]->date, *states[index], index);
            if (cell)
                delegate->willDisplay(*this, *cell, states[index]->date, *states[index], index);
        }
        if (shown[index] && shown[index] != cell)
            shown[index]->hide();
        // Also covers a cell that was dequeued but not returned by the delegate.
        if (made[index] && made[index] != cell)
            made[index]->hide();
        if (cell)
            cell->show();
        shown[index] = cell;
    }
}

MonthGridCell *MonthGridView::cellAt(int index) const
{
    if (index < 0 || index >= shown.size())
        return nullptr;
    return shown[index];
}

int MonthGridView::usedRows() const
{
    int rows = 0;
    // Indexes ascend, so the last filled position decides: index 32 gives 5 rows.
    for (int index = 0; index < states.size(); ++index)
        if (states[index])
            rows = index / columns + 1;
    return rows;
}

void MonthGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!loaded)
        reloadData();
}

} // namespace Platform
