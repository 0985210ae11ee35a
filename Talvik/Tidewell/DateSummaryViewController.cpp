/*
 * Builds a day's page of cards, loads their data and passes it on to the charts. Setting a tablet
 * user or refreshing calls loadData, whose handlers store each reply before touching a card,
 * because replies may arrive before loadView has run. viewDidLoad then initialises the cards and
 * replays what was stored. The summary, the two detail replies and yesterday's step count arrive
 * separately, so each is kept in its own member. When a chart opens, prepare copies the day, the
 * zone and related values into it.
 */
#include "Talvik/Tidewell/DateSummaryViewController.h"

#include "Core/Extension/Date/TimeZoneExt.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScrollView.h"
#include "Talvik/Tidewell/ResponsesView.h"
#include "Talvik/Tidewell/TidewellChartViewControllers.h"
#include "Talvik/Tidewell/TidewellStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Keeps a scroll view's content as wide as the view and as tall as its layout asks.
class ColumnFitter : public QObject {
public:
    // The scroll view becomes the parent and deletes this object, which is why loadView creates it
    // without keeping the pointer.
    ColumnFitter(UIScrollView *scroll)
        : QObject(scroll)
        , scroll(scroll)
    {
        scroll->viewport()->installEventFilter(this);
        scroll->contentView()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The viewport's resize signals a new width, and the content's layout request signals that
        // a card's height may have changed. The events are observed, not consumed.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            fit();
        return QObject::eventFilter(watched, event);
    }

    // Width comes first and height follows from it, since wrapped text grows taller as it narrows.
    // With a 400 pixel viewport and the column's side margins of 12, the cards get 376. Setting
    // the size can trigger another resize and bring control back here; the comparison ends that
    // loop once the size matches.
    void fit()
    {
        QWidget *content = scroll->contentView();
        const int width = scroll->viewport()->width();
        const int height = content->layout() ? content->layout()->totalHeightForWidth(width) : content->height();
        // The scroll view sizes the content itself, at least to the visible area.
        if (scroll->contentSize() != QSize(width, height))
            scroll->setContentSize(QSize(width, height));
    }

private:
    UIScrollView *scroll;
};

} // namespace

DateSummaryViewController::DateSummaryViewController() = default;

// The day has to be set before the view loads, because viewDidLoad passes it to the steps card.
// The result is null if the storyboard yields no page.
std::shared_ptr<DateSummaryViewController> DateSummaryViewController::instantiate(const QDate &forDate)
{
    auto page = TidewellStoryboard::instance<DateSummaryViewController>();
    if (page)
        page->initialize(forDate);
    return page;
}

void DateSummaryViewController::initialize(const QDate &date)
{
    shownDay = date;
}

void DateSummaryViewController::setGrandma(ConnectGrandmaPtr grandma)
{
    // Stored before the load starts, since loadData reads the id from this member.
    shownGrandma = std::move(grandma);
    if (shownGrandma)
        loadData();
}

QTimeZone DateSummaryViewController::zone() const
{
    if (!shownGrandma || !shownGrandma->timezone)
        return QTimeZone::utc();
    // QTimeZone takes the zone id as bytes. "Europe/Berlin" names a zone and is used as it stands,
    // while an id such as "Nowhere/Town" gives an invalid object and leads to the device's zone.
    const QTimeZone named(shownGrandma->timezone->toUtf8());
    return named.isValid() ? named : TimeZoneExt::current();
}

void DateSummaryViewController::loadView()
{
    UIViewController::loadView();
    UILayer::of(view())->setBackgroundColor(QColor(0xF2, 0xF2, 0xF7));
    auto *outer = new QVBoxLayout(view());
    outer->setContentsMargins(0, 0, 0, 0);
    scroll = new UIScrollView(view());
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    QWidget *content = scroll->contentView();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(12);
    failureView = new QWidget(content);
    auto *failure = new QHBoxLayout(failureView);
    failure->setContentsMargins(4, 0, 4, 0);
    auto *failureLabel = new StyledLabel(LocalizedString::Error::generic(), failureView);
    failureLabel->setTextStyle(QStringLiteral("Subheadline"));
    failureLabel->setNumberOfLines(0);
    auto *retry = new UIButton(failureView);
    retry->setTitle(LocalizedString::retry());
    retry->setTitleColor(UIColor::brandAccessible());
    failure->addWidget(failureLabel, 1);
    failure->addWidget(retry);
    failureView->setHidden(true);
    connect(retry, &UIButton::clicked, this, [this] { refresh(); });
    column->addWidget(failureView);
    stepsView = new StepsView(content);
    sleepView = new SleepView(content);
    responsesView = new ResponsesView(content);
    callTWSpecialistBtn = new Button(content);
    column->addWidget(stepsView);
    column->addWidget(sleepView);
    column->addWidget(responsesView);
    column->addWidget(callTWSpecialistBtn);
    // Takes up the spare height when the cards are shorter than the visible area, so they stay at
    // the top instead of being spread out.
    column->addStretch(1);
    new ColumnFitter(scroll);
    connect(callTWSpecialistBtn, &UIButton::clicked, this, [this] { onTapCallTWSpecialist(); });
    // F5 and the Refresh action do what a pull does.
    auto *reload = new QAction(view());
    reload->setShortcut(QKeySequence::Refresh);
    // The shortcut works only while the focus is in this page or one of its children, so pages in
    // the same window do not compete for the key.
    reload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QAction::triggered, this, [this] { refresh(); });
    view()->addAction(reload);
}

void DateSummaryViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    addRefreshControl();
    callTWSpecialistBtn->setTitle(LocalizedString::Tidewell::callSpecialist());
    // The cards are initialised before any stored reply is handed to them below.
    stepsView->initialize(shownDay, this);
    sleepView->initialize(this);
    responsesView->initialize();
    // Replies that came before the cards existed.
    failureView->setHidden(!failed);
    applySummary();
    if (stepsDetail)
        stepsView->setDetails(stepsDetail);
    if (sleepDetail)
        sleepView->setDetails(sleepDetail);
}

void DateSummaryViewController::refresh()
{
    loadData();
}

void DateSummaryViewController::loadData()
{
    // Without a tablet user no reply will come to end a refresh already being shown, so it is
    // ended here.
    if (!shownGrandma) {
        endRefreshing();
        return;
    }
    DateSummaryLoader::Handlers handlers;
    handlers.summary = [this](std::optional<DateSummary> reply) {
        // A failure only shows the failure row; the last good summary stays in place and on the
        // cards. A success hides the row again. Either way the refresh indicator ends with this
        // reply, without waiting for the details.
        failed = !reply;
        if (failureView)
            failureView->setHidden(!failed);
        if (reply) {
            summary = std::move(reply);
            applySummary();
        }
        endRefreshing();
    };
    handlers.steps = [this](StepsDetail detail) {
        stepsDetail = std::move(detail);
        if (stepsView)
            stepsView->setDetails(stepsDetail);
    };
    handlers.sleep = [this](SleepDetail detail) {
        sleepDetail = std::move(detail);
        if (sleepView)
            sleepView->setDetails(sleepDetail);
    };
    handlers.stepsYesterday = [this](qint64 count) {
        stepsYesterday = count;
        if (stepsView)
            stepsView->setStepsYesterday(count);
    };
    loader.load(shownGrandma->id(), shownDay, std::move(handlers));
}

void DateSummaryViewController::applySummary()
{
    // loadView creates the cards together, so testing the steps card stands for the others too.
    // Returning early loses nothing: viewDidLoad and the next summary reply both call this again.
    if (!summary || !stepsView)
        return;
    const QTimeZone shownZone = zone();
    stepsView->setup(summary->steps, shownGrandma ? shownGrandma->lastSync : std::nullopt, shownZone);
    sleepView->setup(summary->sleep, shownZone, shownDay);
    responsesView->setup(summary->responses.list, shownZone);
    // Applied again after setup because the count arrives on its own and may have come before the
    // summary or the cards.
    if (stepsYesterday)
        stepsView->setStepsYesterday(stepsYesterday);
}

void DateSummaryViewController::onTapCallTWSpecialist()
{
    callSupport(AnalyticsEvent::tidewellCallSpecialist());
}

void DateSummaryViewController::showStepsChart(const StepsData &data)
{
    performGuardedSegue<StepsChartViewController>(*this, data);
}

void DateSummaryViewController::showSleepChart(const SleepData &data)
{
    performGuardedSegue<SleepChartViewController>(*this, data);
}

void DateSummaryViewController::handle(const DateSummaryError &error)
{
    Log::error(error);
}

void DateSummaryViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    // The destination's type decides what is passed on. Both charts get the day and zone, and the
    // steps chart also gets the last sync and yesterday's count, which is read from the card.
    if (auto *sleepChart = dynamic_cast<SleepChartViewController *>(segue.destination())) {
        sleepChart->timeZone = zone();
        sleepChart->date = shownDay;
    } else if (auto *stepsChart = dynamic_cast<StepsChartViewController *>(segue.destination())) {
        stepsChart->lastSync = shownGrandma ? shownGrandma->lastSync : std::nullopt;
        stepsChart->date = shownDay;
        stepsChart->timeZone = zone();
        stepsChart->stepsYesterday = stepsView ? stepsView->stepsYesterday() : std::nullopt;
    }
}
