#pragma once

#include "Core/API/Response/Connect/DayDetail.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QDate>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class StyledLabel;
class UIButton;
class UIImageView;

// Who shows the sleep card and opens its chart.
class SleepViewDelegate {
public:
    virtual ~SleepViewDelegate() = default;
    virtual void showSleepChart(const SleepData &data) = 0;
};

// One night's sleep: the hours, when the tablet user went to sleep and when they woke up, in their zone.
class SleepView : public QWidget, public Nibbable<SleepView> {
    Q_OBJECT
public:
    explicit SleepView(QWidget *parent = nullptr);

    QWidget *extraInfoView = nullptr;
    QWidget *wentToSleepView = nullptr;
    QWidget *wokeUpView = nullptr;
    UIButton *chartButton = nullptr;
    StyledLabel *sleepLabel = nullptr;
    StyledLabel *wentToSleepLabel = nullptr;
    StyledLabel *wokeUpLabel = nullptr;
    UIImageView *headerIcon = nullptr;
    UIImageView *wokeUpIcon = nullptr;
    UIImageView *wentToSleepIcon = nullptr;

    void initialize(SleepViewDelegate *delegate);
    void setup(const Sleep &summary, const std::optional<QTimeZone> &zone, const QDate &onDate);

    const std::optional<Sleep> &summary() const { return record; }
    const std::optional<SleepDetail> &details() const { return sessions; }
    void setDetails(std::optional<SleepDetail> details);
    void onTapChart();

private:
    void initializeView();

    SleepViewDelegate *delegate = nullptr;
    std::optional<QTimeZone> timeZone;
    std::optional<Sleep> record;
    std::optional<SleepDetail> sessions;
};
