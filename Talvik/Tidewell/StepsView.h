#pragma once

#include "Core/API/Response/Connect/ConnectGrandma.h"
#include "Core/API/Response/Connect/DayDetail.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QDate>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class StyledLabel;
class UIButton;
class UIImageView;

// Who shows the steps card and opens its chart.
class StepsViewDelegate {
public:
    virtual ~StepsViewDelegate() = default;
    virtual std::optional<QDate> date() const = 0;
    virtual ConnectGrandmaPtr grandma() const = 0;
    virtual void showStepsChart(const StepsData &data) = 0;
};

// One day's steps: the count; on a past day the active and inactive hours; on today the last sync and, once it is
// known, yesterday's count. The chart button asks the delegate for the hourly chart.
class StepsView : public QWidget, public Nibbable<StepsView> {
    Q_OBJECT
public:
    explicit StepsView(QWidget *parent = nullptr);

    QWidget *inactiveView = nullptr;
    QWidget *extraInfoView = nullptr;
    UIButton *chartButton = nullptr;
    StyledLabel *stepsCountLabel = nullptr;
    StyledLabel *activeLabel = nullptr;
    StyledLabel *inactiveLabel = nullptr;
    StyledLabel *asOfLabel = nullptr;
    UIImageView *stepsIcon = nullptr;
    UIImageView *activeIcon = nullptr;
    UIImageView *inactiveIcon = nullptr;

    void initialize(const QDate &date, StepsViewDelegate *delegate);
    void setup(const Steps &summary, const std::optional<QDateTime> &lastSync, const std::optional<QTimeZone> &zone);

    std::optional<qint64> stepsYesterday() const { return yesterday; }
    // Shown on the active line once the card holds a summary.
    void setStepsYesterday(std::optional<qint64> count);
    const std::optional<StepsDetail> &details() const { return hourly; }
    void setDetails(std::optional<StepsDetail> details);

    const std::optional<Steps> &summary() const { return record; }
    void onTapChart();

private:
    void initializeView();

    QDate date;
    std::optional<QTimeZone> timezone;
    StepsViewDelegate *delegate = nullptr;
    std::optional<Steps> record;
    std::optional<QDateTime> lastSync;
    std::optional<qint64> yesterday;
    std::optional<StepsDetail> hourly;
};
