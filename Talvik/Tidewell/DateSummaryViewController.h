#pragma once

#include "Core/API/Error/Connect/ConnectErrors.h"
#include "Core/API/Response/Connect/ConnectGrandma.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/App/Table/RefreshControllable.h"
#include "Talvik/Settings/SupportCallable.h"
#include "Talvik/Tidewell/SleepView.h"
#include "Talvik/Tidewell/StepsView.h"
#include "Talvik/Tidewell/TidewellLoader.h"

#include <QDate>
#include <QTimeZone>

#include <optional>

class Button;
class ResponsesView;
class UIScrollView;

// One page of the day pager: a tablet user's steps, sleep and answers for one of the device's calendar days, and a
// button that calls the service's specialists. Writing the tablet user loads the day; pulling, F5 or the Refresh
// action reload it. Only the newest load's replies show, also when they come before the cards exist.
class DateSummaryViewController : public UIViewController,
                                  public RefreshControllable,
                                  public StepsViewDelegate,
                                  public SleepViewDelegate,
                                  public DateSummaryErrorDelegate,
                                  public SeguePerformable,
                                  public SupportCallable,
                                  public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    DateSummaryViewController();

    // A new page of the storyboard for the day, without a tablet user.
    static std::shared_ptr<DateSummaryViewController> instantiate(const QDate &forDate);

    StepsView *stepsView = nullptr;
    SleepView *sleepView = nullptr;
    ResponsesView *responsesView = nullptr;
    Button *callTWSpecialistBtn = nullptr;
    // Shown while the newest load's summary failed: a generic error and a Retry button.
    QWidget *failureView = nullptr;

    void initialize(const QDate &date);
    QDate day() const { return shownDay; }
    // Writing a tablet user (the same one too) starts a full load; none keeps what shows.
    void setGrandma(ConnectGrandmaPtr grandma);

    // The zone the cards and charts are given: the tablet user's, UTC without a zone, the device's for an id that
    // names no zone.
    QTimeZone zone() const;

    UIScrollView *scrollView() override { return scroll; }
    void refresh() override;
    void onTapCallTWSpecialist();

    // StepsViewDelegate, SleepViewDelegate, DateSummaryErrorDelegate
    std::optional<QDate> date() const override { return shownDay; }
    ConnectGrandmaPtr grandma() const override { return shownGrandma; }
    void showStepsChart(const StepsData &data) override;
    void showSleepChart(const SleepData &data) override;
    void handle(const DateSummaryError &error) override;

    void prepare(UIStoryboardSegue &segue) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void loadData();
    void applySummary();

    QDate shownDay;
    ConnectGrandmaPtr shownGrandma;
    DateSummaryLoader loader{this};
    UIScrollView *scroll = nullptr;
    // The newest load's replies, kept until the cards exist.
    std::optional<DateSummary> summary;
    std::optional<StepsDetail> stepsDetail;
    std::optional<SleepDetail> sleepDetail;
    std::optional<qint64> stepsYesterday;
    bool failed = false;
};
