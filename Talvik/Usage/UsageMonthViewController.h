#pragma once

#include "Core/API/Response/Grandma/GetUsageResponse.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Services/MonthGridView.h"
#include "Talvik/App/Card/CardViewController.h"
#include "Talvik/Usage/UsageCalendarDateCell.h"

#include <QDate>
#include <QHash>

#include <optional>

class SkeletonStyledLabel;
class StyledLabel;

// One month of a tablet user's usage as a card: the title ("July Usage"), the month's total time, the weekday
// letters, a calendar whose days are coloured by their clicks, and the legend. It shows only what the usage screen
// posts. The card fixes its month when it is told which one it shows and again at every reload, so that the range,
// the title, the days and the total all speak of the same month, also when a reload crosses midnight at a month's
// end.
class UsageMonthViewController : public CardViewController,
                                 public virtual Notifiable,
                                 public Platform::MonthGridDataSource,
                                 public Platform::MonthGridDelegate {
    Q_OBJECT
public:
    enum class Month { current, last };
    static QString rawValue(Month month);
    static std::optional<Month> fromRawValue(const QString &raw);

    // Clicks from which a day counts as moderate and as high usage.
    static constexpr qint64 moderateClicks = 10;
    static constexpr qint64 highClicks = 100;

    ~UsageMonthViewController() override;

    Platform::MonthGridView *calendarView = nullptr;
    SkeletonStyledLabel *totalUsageLabel = nullptr;
    SkeletonStyledLabel *monthlyUsageLabel = nullptr;
    QWidget *daysStackView = nullptr;
    QWidget *highUsageCell = nullptr;
    StyledLabel *highUsageLabel = nullptr;
    QWidget *noUsageCell = nullptr;
    StyledLabel *noUsageLabel = nullptr;
    QWidget *moderateUsageCell = nullptr;
    StyledLabel *moderateUsageLabel = nullptr;

    std::optional<Month> month() const { return shownMonth; }
    // Set by the usage screen before the card loads; fixes the month and the grid's configuration.
    void setMonth(Month month);
    const std::optional<Platform::MonthGridConfiguration> &configParameters() const { return configuration; }
    // The first day of the month shown, in the device's zone.
    QDate monthStart() const { return firstDay; }
    const QHash<QDate, qint64> &calendarDataSource() const { return days; }
    bool isLoading() const { return loading; }

    void updateData(const std::optional<QList<DailyUsage>> &list);
    void showDaysOfTheWeek();
    void populateDataSource(const QList<DailyUsage> &data);
    void updateTotalUsage(const std::optional<qint64> &seconds);
    void showLoading();
    // After a failed request, or with no tablet user to show: no placeholders and no days coloured.
    void showUnavailable();
    void setCalendarConfigurationParameters();
    void configureCell(UsageCalendarDateCell *view, const Platform::MonthGridCellState &cellState);
    void handleCellEvents(UsageCalendarDateCell &cell, const Platform::MonthGridCellState &cellState);
    // The level of a day: its clicks, else whether it is still to come.
    static UsageCalendarDateCell::UsageLevel level(const Platform::MonthGridCellState &cellState, bool loading,
                                                   std::optional<qint64> clicks, const QDate &today);

    // MonthGridDataSource and MonthGridDelegate
    Platform::MonthGridConfiguration configureCalendar(Platform::MonthGridView &grid) override;
    Platform::MonthGridCell *cellForItemAt(Platform::MonthGridView &grid, const QDate &date,
                                           const Platform::MonthGridCellState &state, int index) override;
    void willDisplay(Platform::MonthGridView &grid, Platform::MonthGridCell &cell, const QDate &date,
                     const Platform::MonthGridCellState &state, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showTitle();

    std::optional<Month> shownMonth;
    std::optional<Platform::MonthGridConfiguration> configuration;
    QDate firstDay;
    QHash<QDate, qint64> days;
    bool loading = true;
};
