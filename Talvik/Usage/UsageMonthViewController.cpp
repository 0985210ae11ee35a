/*
 * Shows one month of usage as a card with a title, a total, a grid of coloured days and a legend.
 * setMonth() fixes the month, loadView() builds the widgets, and viewDidLoad() fills the legend
 * and subscribes to the usage notifications, which drive the card from then on. Those for loading,
 * day records and failure change the loading flag or the records and reload the grid, which asks
 * back for its configuration and cells; the one for the total only sets its label. level() decides
 * how each cell looks.
 */
#include "Talvik/Usage/UsageMonthViewController.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Extension/StringExt.h"
#include "Core/Extension/TimeIntervalExt.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Module/Notification/Name/UsageNotificationName.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Read in the same zone as the month's bounds and the records' dates, so that it can be compared
// with a cell's date.
QDate today()
{
    return Platform::DateFormatEnvironment::now().toTimeZone(TimeZoneExt::current()).date();
}

// Hands the swatch back through the pointer and the label as the result, because viewDidLoad()
// gives them their colours and text later.
StyledLabel *legendEntry(QWidget *parent, QBoxLayout *row, QWidget **swatch)
{
    auto *entry = new QHBoxLayout;
    entry->setSpacing(6);
    *swatch = new QWidget(parent);
    (*swatch)->setFixedSize(14, 14);
    UILayer::of(*swatch)->setCornerRadius(3);
    auto *label = new StyledLabel(QString(), parent);
    label->setTextStyle(QStringLiteral("Caption1"));
    label->setNumberOfLines(0);
    entry->addWidget(*swatch, 0, Qt::AlignVCenter);
    entry->addWidget(label, 1);
    row->addLayout(entry, 1);
    return label;
}

} // namespace

QString UsageMonthViewController::rawValue(Month month)
{
    return month == Month::current ? QStringLiteral("current") : QStringLiteral("last");
}

std::optional<UsageMonthViewController::Month> UsageMonthViewController::fromRawValue(const QString &raw)
{
    if (raw == QLatin1String("current"))
        return Month::current;
    if (raw == QLatin1String("last"))
        return Month::last;
    return std::nullopt;
}

// viewDidLoad() registers for just one of the two totals; both are given up here, so the
// destructor need not know which month was shown.
UsageMonthViewController::~UsageMonthViewController()
{
    unregisterFrom(NotificationNameExt::usageMonthDataUpdate());
    unregisterFrom(NotificationNameExt::usageLoading());
    unregisterFrom(NotificationNameExt::usageTotalCurrentUsage());
    unregisterFrom(NotificationNameExt::usageTotalPastUsage());
    unregisterFrom(NotificationNameExt::usageUnavailable());
}

// Call this before the view loads: viewDidLoad() picks the total's notification from the month
// once, and takes an unset month as the current one.
void UsageMonthViewController::setMonth(Month month)
{
    shownMonth = month;
    setCalendarConfigurationParameters();
}

void UsageMonthViewController::setCalendarConfigurationParameters()
{
    if (!shownMonth)
        return;
    // The clock is read once for both bounds, so a month that turns over meanwhile cannot split
    // them. On 15 March the current month starts on 1 March and the previous one on 1 February.
    const QDateTime now = Platform::DateFormatEnvironment::now();
    const QTimeZone zone = TimeZoneExt::current();
    const QDateTime start =
        *shownMonth == Month::current ? DateExt::startOfMonth(now, zone) : DateExt::startOfPreviousMonth(now, zone);
    const QDateTime end =
        *shownMonth == Month::current ? DateExt::endOfMonth(now, zone) : DateExt::endOfPreviousMonth(now, zone);
    firstDay = start.toTimeZone(zone).date();
    Platform::MonthGridConfiguration parameters;
    parameters.startDate = firstDay;
    parameters.endDate = end.toTimeZone(zone).date();
    // Six rows hold the worst case: a 31-day month that begins on a Saturday has 6 cells before
    // it, and 6 + 31 = 37 is more than the 35 of five rows.
    parameters.numberOfRows = 6;
    parameters.inDates = Platform::MonthGridConfiguration::InDates::forFirstMonth;
    parameters.outDates = Platform::MonthGridConfiguration::OutDates::tillEndOfRow;
    parameters.firstDayOfWeek = Qt::Sunday;
    configuration = parameters;
}

void UsageMonthViewController::loadView()
{
    UIViewController::loadView();
    QWidget *card = view();
    UILayer::of(card)->setBackgroundColor(Qt::white);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // At a large text size the month's name and the total, and the three legend entries, no longer fit side by side:
    // they are stacked instead of being broken inside a word.
    const bool stacked = UIFont::fontScale() >= 1.5;
    auto *top = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    monthlyUsageLabel = new SkeletonStyledLabel(card);
    monthlyUsageLabel->setTextStyle(QStringLiteral("Headline"));
    monthlyUsageLabel->setNumberOfLines(0);
    totalUsageLabel = new SkeletonStyledLabel(card);
    totalUsageLabel->setTextStyle(QStringLiteral("Subheadline"));
    totalUsageLabel->setTextAlignment((stacked ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    top->addWidget(monthlyUsageLabel, 1);
    top->addWidget(totalUsageLabel, 0);
    column->addLayout(top);

    daysStackView = new QWidget(card);
    auto *days = new QHBoxLayout(daysStackView);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(2);
    // The labels start empty; showDaysOfTheWeek() fills them later in the order they are created
    // here.
    for (int i = 0; i < Platform::MonthGridView::columns; ++i) {
        auto *letter = new SkeletonStyledLabel(daysStackView);
        letter->setTextStyle(QStringLiteral("Caption1"));
        letter->setTextAlignment(Qt::AlignCenter);
        letter->setTextColor(UIColor::usageCalendarCellNoneText());
        days->addWidget(letter, 1);
    }
    column->addWidget(daysStackView);

    calendarView = new Platform::MonthGridView(card);
    column->addWidget(calendarView);

    auto *legend = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    legend->setSpacing(stacked ? 4 : 12);
    highUsageLabel = legendEntry(card, legend, &highUsageCell);
    moderateUsageLabel = legendEntry(card, legend, &moderateUsageCell);
    noUsageLabel = legendEntry(card, legend, &noUsageCell);
    column->addLayout(legend);
}

void UsageMonthViewController::viewDidLoad()
{
    CardViewController::viewDidLoad();
    registerFor(NotificationNameExt::usageMonthDataUpdate(),
                [this](const std::optional<QList<DailyUsage>> &days) { updateData(days); });
    registerFor(NotificationNameExt::usageLoading(), [this] { showLoading(); });
    registerFor(NotificationNameExt::usageUnavailable(), [this] { showUnavailable(); });
    // Registered before the first reload, as cellForItemAt() expects the cells it dequeues to be
    // of this type.
    calendarView->registerCell<UsageCalendarDateCell>();
    calendarView->setDataSource(this);
    calendarView->setDelegate(this);

    UILayer::of(highUsageCell)->setBackgroundColor(UIColor::usageCalendarCellHighBackground());
    highUsageLabel->setTextColor(UIColor::usageCalendarCellNoneText());
    highUsageLabel->setText(LocalizedString::Usage::highUsage());
    UILayer::of(moderateUsageCell)->setBackgroundColor(UIColor::usageCalendarCellModerateBackground());
    moderateUsageLabel->setTextColor(UIColor::usageCalendarCellNoneText());
    moderateUsageLabel->setText(LocalizedString::Usage::moderateUsage());
    UILayer *none = UILayer::of(noUsageCell);
    none->setBackgroundColor(Qt::white);
    // White on a white card, this swatch is visible only by its border.
    none->setBorderWidth(1);
    none->setBorderColor(UIColor::usageCalendarCellNoneText());
    noUsageLabel->setTextColor(UIColor::usageCalendarCellNoneText());
    noUsageLabel->setText(LocalizedString::Usage::noUsage());

    showDaysOfTheWeek();
    registerFor(shownMonth == Month::last ? NotificationNameExt::usageTotalPastUsage()
                                          : NotificationNameExt::usageTotalCurrentUsage(),
                [this](const std::optional<qint64> &seconds) { updateTotalUsage(seconds); });
    calendarView->reloadData();
}

void UsageMonthViewController::showDaysOfTheWeek()
{
    const QString letters = LocalizedString::Usage::daysAbbreviated();
    const QObjectList children = daysStackView->children();
    int position = 0;
    for (QObject *child : children) {
        // The row's layout is a child as well. It is skipped without advancing the position, or
        // the letters would shift by one: the first label takes letter 0, the second letter 1.
        // Labels beyond the end of the string stay blank.
        if (!child->isWidgetType())
            continue;
        if (auto *label = qobject_cast<SkeletonStyledLabel *>(child))
            label->setText(StringExt::substring(letters, position, 1).value_or(QString()));
        ++position;
    }
}

// The old records stay in place but are not seen, since level() tests the loading flag first.
void UsageMonthViewController::showLoading()
{
    loading = true;
    // A reload fixes the month anew: after midnight at a month's end the card moves on with the data it asks for.
    setCalendarConfigurationParameters();
    monthlyUsageLabel->skeletonize();
    // This placeholder stays until updateTotalUsage() or showUnavailable() sets a text; new day
    // records do not replace it.
    totalUsageLabel->skeletonize();
    calendarView->reloadData();
}

void UsageMonthViewController::showUnavailable()
{
    loading = false;
    // Records of an earlier load are dropped, so the days are not coloured by figures that belong
    // to it.
    days.clear();
    showTitle();
    // One blank keeps the label's height without its placeholder bar.
    totalUsageLabel->setText(QStringLiteral(" "));
    calendarView->reloadData();
}

// Takes the month from firstDay and not from the clock, so the title names the month the grid was
// set up for.
void UsageMonthViewController::showTitle()
{
    Platform::DateFormatter formatter;
    // The stand-alone month name: languages with a genitive form use the nominative one on its own.
    formatter.setDateFormat(QStringLiteral("LLLL"));
    // This has to be the zone the day starts in: midnight on 1 March two hours east of UTC is
    // 22:00 on the last day of February in UTC, and a formatter set to UTC would name February.
    formatter.setTimeZone(TimeZoneExt::current());
    const QString name = formatter.string(firstDay.startOfDay(TimeZoneExt::current()));
    monthlyUsageLabel->setText(LocalizedString::Usage::monthUsage(name));
}

void UsageMonthViewController::updateData(const std::optional<QList<DailyUsage>> &list)
{
    // No list leaves the card as it is, even while loading; an empty list counts as data and ends
    // the loading.
    if (!list)
        return;
    loading = false;
    showTitle();
    populateDataSource(*list);
}

void UsageMonthViewController::populateDataSource(const QList<DailyUsage> &data)
{
    days.clear();
    const QTimeZone zone = TimeZoneExt::current();
    for (const DailyUsage &record : data) {
        // A day that does not read as a date is left out; the others still show.
        const std::optional<QDateTime> date = DateExt::from(record.day);
        if (!date)
            continue;
        // The key is a plain date in the app's zone, because handleCellEvents() looks records up
        // by the cell's date.
        days.insert(date->toTimeZone(zone).date(), record.clicks);
    }
    calendarView->reloadData();
}

// A missing total reads the same as a real total of 0 seconds.
void UsageMonthViewController::updateTotalUsage(const std::optional<qint64> &seconds)
{
    totalUsageLabel->setText(TimeIntervalExt::timeDescriptorShort(seconds ? double(*seconds) : 0.0));
}

Platform::MonthGridConfiguration UsageMonthViewController::configureCalendar(Platform::MonthGridView &)
{
    if (!configuration)
        setCalendarConfigurationParameters();
    return configuration ? *configuration : Platform::MonthGridConfiguration();
}

Platform::MonthGridCell *UsageMonthViewController::cellForItemAt(Platform::MonthGridView &grid, const QDate &,
                                                                 const Platform::MonthGridCellState &state, int index)
{
    // The cast gives null for a cell of another type; configureCell() then does nothing and the
    // grid gets null back.
    auto *cell = qobject_cast<UsageCalendarDateCell *>(grid.dequeueCell(index));
    configureCell(cell, state);
    return cell;
}

void UsageMonthViewController::willDisplay(Platform::MonthGridView &, Platform::MonthGridCell &cell, const QDate &,
                                           const Platform::MonthGridCellState &state, int)
{
    configureCell(qobject_cast<UsageCalendarDateCell *>(&cell), state);
}

void UsageMonthViewController::configureCell(UsageCalendarDateCell *view, const Platform::MonthGridCellState &cellState)
{
    if (view)
        handleCellEvents(*view, cellState);
}

void UsageMonthViewController::handleCellEvents(UsageCalendarDateCell &cell,
                                                const Platform::MonthGridCellState &cellState)
{
    cell.dayOfMonthLabel->setText(loading ? QString() : cellState.text);
    const auto found = days.constFind(cellState.date);
    // A day without a record is passed on as no value and not as 0 clicks, because level() tells
    // the two apart for days still to come.
    cell.initialize(
        level(cellState, loading, found == days.constEnd() ? std::nullopt : std::optional(*found), today()));
}

// The order of the tests matters: loading hides everything, a neighbouring month's day is hidden
// even if it has a record, and only then do clicks count. With today at 10 March, a day without a
// record is none on the 10th and pastCurrentDay on the 11th, while a record below both limits
// gives none on either day.
UsageCalendarDateCell::UsageLevel UsageMonthViewController::level(const Platform::MonthGridCellState &cellState,
                                                                  bool loading, std::optional<qint64> clicks,
                                                                  const QDate &today)
{
    using Level = UsageCalendarDateCell::UsageLevel;
    using Owner = Platform::MonthGridCellState::DateOwner;
    if (loading)
        return Level::loading;
    if (cellState.dateBelongsTo == Owner::previousMonthOutsideBoundary
        || cellState.dateBelongsTo == Owner::followingMonthOutsideBoundary)
        return Level::notCurrentMonth;
    if (clicks) {
        // Tested before moderateClicks, or a count that reaches both limits would come out as
        // moderate.
        if (*clicks >= highClicks)
            return Level::high;
        if (*clicks >= moderateClicks)
            return Level::moderate;
        return Level::none;
    }
    // Today has begun, so without a record it had no usage; a later day is still to come.
    return cellState.date > today ? Level::pastCurrentDay : Level::none;
}
