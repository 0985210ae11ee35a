/*
 * Fills a card with one night's sleep and hands the data for its chart to a delegate. The summary
 * comes through setup and is drawn at once, while the sessions come separately through setDetails
 * and only affect the chart button. A tap on that button needs both: onTapChart joins them into
 * one SleepData for the delegate. The delegate is a plain pointer that this class does not delete,
 * so it must outlive its use here or be replaced through initialize.
 */
#include "Talvik/Tidewell/SleepView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Tidewell/TidewellCard.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

#include <cmath>

SleepView::SleepView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name());
    const auto parts = TidewellCard::build(this, true);
    headerIcon = parts.icon;
    sleepLabel = parts.mainLabel;
    chartButton = parts.chartButton;
    chartButton->setAccessibilityLabel(LocalizedString::Tidewell::Sleep::title());
    chartButton->setHidden(true);
    // With this as the context object, the connection ends when the card is destroyed, so the
    // lambda never runs on a dead card.
    connect(chartButton, &UIButton::clicked, this, [this] { onTapChart(); });
    QVBoxLayout *rows = nullptr;
    extraInfoView = TidewellCard::addDetails(this, parts, &rows);
    wentToSleepView = TidewellCard::addRow(extraInfoView, rows, &wentToSleepIcon, &wentToSleepLabel);
    wokeUpView = TidewellCard::addRow(extraInfoView, rows, &wokeUpIcon, &wokeUpLabel);
    headerIcon->setImage(UIImage::named(QStringLiteral("ic_sleep_grey")));
    wentToSleepIcon->setImage(UIImage::named(QStringLiteral("ic_sleep_blue")));
    wokeUpIcon->setImage(UIImage::named(QStringLiteral("ic_sleep_grey")));
    extraInfoView->setHidden(true);
}

void SleepView::initialize(SleepViewDelegate *to)
{
    delegate = to;
    // Sessions may already be stored when the delegate arrives, so the button's visibility is
    // worked out again here.
    chartButton->setHidden(!delegate || !sessions || sessions->sessions.isEmpty());
}

void SleepView::setup(const Sleep &summary, const std::optional<QTimeZone> &zone, const QDate &)
{
    // The record has to be set before initializeView, which dereferences it without a check. The
    // date argument is not used.
    record = summary;
    timeZone = zone;
    initializeView();
}

void SleepView::initializeView()
{
    sleepLabel->setTextStyle(QStringLiteral("Title3"));
    sleepLabel->setTextColor(UIColor::tidewellCountText());
    // NaN hours are shown as 0; other values go to the text as they are.
    sleepLabel->setText(LocalizedString::Tidewell::Sleep::count(std::isnan(record->hours) ? 0 : record->hours));
    headerIcon->setImage(UIImage::named(QStringLiteral("ic_sleep_blue")));
    // Gives the time of day without a date, in the stored zone, or in the device's zone when none
    // was given.
    const auto time = [this](const QDateTime &at) {
        return DateExt::friendlyString(at, Platform::DateFormatter::Style::noStyle,
                                       Platform::DateFormatter::Style::shortStyle,
                                       timeZone.value_or(TimeZoneExt::current()));
    };
    // A row hidden for one night shows again on a later fill that has its time.
    extraInfoView->setHidden(!record->firstStarted && !record->lastEnded);
    // Each row depends on its own time: a night with a start but no end shows the box with the
    // first row only. With neither time the whole box is hidden.
    wentToSleepView->setHidden(!record->firstStarted);
    if (record->firstStarted)
        wentToSleepLabel->setText(LocalizedString::Tidewell::Sleep::wentToSleepAt(time(*record->firstStarted)));
    wokeUpView->setHidden(!record->lastEnded);
    if (record->lastEnded)
        wokeUpLabel->setText(LocalizedString::Tidewell::Sleep::wokeUpAt(time(*record->lastEnded)));
    updateGeometry();
}

void SleepView::setDetails(std::optional<SleepDetail> details)
{
    sessions = std::move(details);
    // Missing details and an empty session list count the same: there is nothing to chart.
    const bool has = sessions && !sessions->sessions.isEmpty();
    chartButton->setHidden(!has);
    chartButton->setEnabled(has);
}

void SleepView::onTapChart()
{
    // The tap is logged before the checks, so it is recorded even when no chart can open.
    log(AnalyticsEvent::tidewellViewSleepChart());
    if (!sessions || !record)
        return;
    if (delegate)
        delegate->showSleepChart(SleepData{*record, *sessions});
}
