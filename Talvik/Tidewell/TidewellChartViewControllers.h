#pragma once

#include "Core/API/Response/Connect/DayDetail.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Tidewell/TidewellChartRoutes.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace Platform {
class ChartView;
}
class SleepView;
class StepsView;

// The day's steps card without its chart button, above a column chart of the day's hourly steps with a dashed line
// at the present moment. It shows what the day page handed it when it opened; it sends nothing.
class StepsChartViewController : public UIViewController,
                                 public virtual StoryboardControllerInstantiable,
                                 public UIRouteDestination<StepsChartViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { data = input; }
    Platform::ChartView *chartView = nullptr;
    StepsView *summaryView = nullptr;

    std::optional<StepsData> data;
    std::optional<QTimeZone> timeZone;
    std::optional<QDate> date;
    std::optional<QDateTime> lastSync;
    std::optional<qint64> stepsYesterday;

protected:
    void loadView() override;
    void viewDidLoad() override;
};

// The night's sleep card without its chart button, above the sessions as bars on a noon-to-noon axis.
class SleepChartViewController : public UIViewController,
                                 public virtual StoryboardControllerInstantiable,
                                 public UIRouteDestination<SleepChartViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { data = input; }
    Platform::ChartView *chartView = nullptr;
    SleepView *summaryView = nullptr;

    std::optional<SleepData> data;
    std::optional<QTimeZone> timeZone;
    std::optional<QDate> date;

protected:
    void loadView() override;
    void viewDidLoad() override;
};
