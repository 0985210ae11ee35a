/*
 * Draws one day's step count, with detail lines that depend on whether the day is today. The day
 * and the delegate come through initialize, which draws nothing itself, so it belongs before
 * setup, whose drawing compares that day with the current date. Yesterday's count and the hourly
 * details arrive through their own setters, each of which updates just its part of the card. The
 * active line is shared: it holds the active hours of a past day or yesterday's count.
 */
#include "Talvik/Tidewell/StepsView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Tidewell.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Talvik/Tidewell/TidewellCard.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

StepsView::StepsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name());
    const auto parts = TidewellCard::build(this, true);
    stepsIcon = parts.icon;
    stepsCountLabel = parts.mainLabel;
    chartButton = parts.chartButton;
    chartButton->setAccessibilityLabel(LocalizedString::Tidewell::Steps::title());
    chartButton->setHidden(true);
    connect(chartButton, &UIButton::clicked, this, [this] { onTapChart(); });
    QVBoxLayout *rows = nullptr;
    extraInfoView = TidewellCard::addDetails(this, parts, &rows);
    // The returned row widget is not kept, so the active line is shown and hidden through its icon
    // and label, unlike the inactive line, which has inactiveView.
    TidewellCard::addRow(extraInfoView, rows, &activeIcon, &activeLabel);
    inactiveView = TidewellCard::addRow(extraInfoView, rows, &inactiveIcon, &inactiveLabel);
    auto *asOfRow = new QWidget(extraInfoView);
    auto *asOfLine = new QVBoxLayout(asOfRow);
    asOfLine->setContentsMargins(0, 0, 0, 0);
    asOfLabel = new StyledLabel(QString(), asOfRow);
    asOfLabel->setTextStyle(QStringLiteral("Footnote"));
    asOfLabel->setTextColor(UIColor::textGrayDark());
    asOfLabel->setNumberOfLines(0);
    asOfLine->addWidget(asOfLabel);
    rows->addWidget(asOfRow);
    activeIcon->setImage(UIImage::named(QStringLiteral("ic_steps_blue")));
    inactiveIcon->setImage(UIImage::named(QStringLiteral("ic_steps_grey")));
    stepsIcon->setImage(UIImage::named(QStringLiteral("ic_steps_grey")));
    // Until the day's record comes only the icon and an empty line show.
    activeIcon->setHidden(true);
    activeLabel->setHidden(true);
    inactiveView->setHidden(true);
    asOfLabel->setHidden(true);
}

void StepsView::initialize(const QDate &day, StepsViewDelegate *to)
{
    date = day;
    delegate = to;
}

void StepsView::setup(const Steps &summary, const std::optional<QDateTime> &sync, const std::optional<QTimeZone> &zone)
{
    record = summary;
    timezone = zone;
    lastSync = sync;
    initializeView();
}

void StepsView::initializeView()
{
    if (!record)
        return;
    // The button shows only when there is a delegate to open the chart and at least one hourly
    // entry to put in it.
    chartButton->setHidden(!delegate || !hourly || hourly->hourly.isEmpty());
    stepsIcon->setImage(UIImage::named(QStringLiteral("ic_steps_blue")));
    // Zero steps is treated as no data and gets a smaller, differently coloured text. Both
    // branches set style and colour, since the label is reused by later fills.
    if (record->count != 0) {
        stepsCountLabel->setTextStyle(QStringLiteral("Title3"));
        stepsCountLabel->setTextColor(UIColor::tidewellCountText());
        stepsCountLabel->setText(LocalizedString::Tidewell::Steps::count(record->count));
    } else {
        stepsCountLabel->setTextColor(UIColor::tidewellNoDataText());
        stepsCountLabel->setTextStyle(QStringLiteral("Footnote"));
        stepsCountLabel->setText(LocalizedString::Tidewell::Steps::noData());
    }
    extraInfoView->setHidden(false);
    // Today is the current date in the device's zone; the zone passed to setup is used only to
    // print the sync time.
    const QDate today = Platform::DateFormatEnvironment::now().toTimeZone(TimeZoneExt::current()).date();
    if (date == today) {
        // Today has no inactive hours yet; the active line waits for yesterday's count.
        inactiveView->setHidden(true);
        asOfLabel->setHidden(false);
        // Without a sync time the text is still set, from an empty optional in place of a
        // formatted time.
        asOfLabel->setText(LocalizedString::Tidewell::asOf(
            lastSync ? std::optional<QString>(DateExt::format(*lastSync, QStringLiteral("h:mm a zzz"), timezone))
                     : std::nullopt));
    } else {
        // A day has 24 hours: a count outside them from the tablet is held to them.
        const double hours = std::isfinite(record->activeHours) ? record->activeHours : 0;
        // The cast drops the fraction, so the two lines always add up to 24: 7.9 gives 7 active
        // and 17 inactive, 30 gives 24 and 0, and -2 gives 0 and 24. NaN and infinity have become
        // 0 above, because casting them to an integer is undefined.
        const qint64 active = std::clamp<qint64>(qint64(std::clamp(hours, 0.0, 24.0)), 0, 24);
        activeIcon->setHidden(false);
        activeLabel->setHidden(false);
        activeLabel->setText(LocalizedString::Tidewell::Steps::activeHoursCount(active));
        inactiveView->setHidden(false);
        inactiveIcon->setHidden(false);
        inactiveLabel->setText(LocalizedString::Tidewell::Steps::inactiveHoursCount(24 - active));
        asOfLabel->setHidden(true);
    }
    updateGeometry();
}

void StepsView::setStepsYesterday(std::optional<qint64> count)
{
    yesterday = count;
    // The active line is written only when a record is present; a count that comes earlier is just
    // stored, and initializeView does not draw it. An empty count clears the stored value but
    // leaves the line as it is.
    if (!record || !count)
        return;
    activeIcon->setHidden(false);
    activeLabel->setText(LocalizedString::Tidewell::Steps::countYesterday(*count));
    activeLabel->setHidden(false);
}

void StepsView::setDetails(std::optional<StepsDetail> details)
{
    hourly = std::move(details);
    // Evaluated after the move, on the stored value, because details must not be read once it has
    // been moved from.
    const bool has = hourly && !hourly->hourly.isEmpty();
    chartButton->setHidden(!has);
    chartButton->setEnabled(has);
}

void StepsView::onTapChart()
{
    log(AnalyticsEvent::tidewellViewStepsChart());
    // The chart data is built from both the summary and the hourly details, so with either missing
    // the tap is only logged.
    if (!record || !hourly)
        return;
    if (delegate)
        delegate->showStepsChart(StepsData{*record, *hourly});
}
