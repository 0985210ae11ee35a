/*
 * Drives the month calendar card and the top apps card by posting the usage notifications
 * directly, then reads the labels, day levels and icons that result. The rule that turns clicks
 * into a level is first tried on its own, over a table of cases. For the cards, the fixture pins
 * the time zone, the locale and the clock, because titles and days still to come depend on them. A
 * test that needs another day or language sets it before making its card, since a card keeps its
 * month until the next reload.
 */
#include "Core/Module/Notification/Name/UsageNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Image/UIImageNamed.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"
#include "tests/support/TimeZones.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using Level = UsageCalendarDateCell::UsageLevel;
using Owner = Platform::MonthGridCellState::DateOwner;

namespace {

class UsageCards : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        // 10 December 2026, noon in Berlin.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 10), QTime(12, 0), berlin));
    }
    // The three overrides are static and would outlive the fixture, so each is given up again;
    // otherwise later tests would run in December 2026.
    void TearDown() override
    {
        UITest::TearDown();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }

    std::shared_ptr<UsageMonthViewController> monthCard(UsageMonthViewController::Month month)
    {
        auto card = std::make_shared<UsageMonthViewController>();
        // The month is chosen before the card is shown, so it never appears with another one.
        card->setMonth(month);
        show(card);
        return card;
    }

    // States and cells share one index, so the state with the wanted date leads to its cell. The
    // grid also holds days of neighbouring months, such as 30 November on December's card. A date
    // outside the grid gives null, and the tests use the result unchecked, so they ask just for
    // dates the grid has.
    static UsageCalendarDateCell *cell(UsageMonthViewController &card, const QDate &date)
    {
        const auto &states = card.calendarView->cellStates();
        for (int i = 0; i < states.size(); ++i)
            if (states[i] && states[i]->date == date)
                return qobject_cast<UsageCalendarDateCell *>(card.calendarView->cellAt(i));
        return nullptr;
    }
};

} // namespace

TEST(UsageLevels, ClicksAndDaysStillToCome)
{
    const QDate today(2026, 12, 10);
    const auto state = [](const QDate &date, Owner owner = Owner::thisMonth) {
        Platform::MonthGridCellState s;
        s.date = date;
        s.dateBelongsTo = owner;
        return s;
    };
    // The cases fix the order in which the rules apply. Loading wins over everything, even a day
    // of another month; next comes belonging to another month, even with 150 clicks. A later day
    // counts as still to come just while it has no record: tomorrow with 150 clicks is high. What
    // remains goes by clicks: 100 and up is high, 10 to 99 moderate, and anything lower, or no
    // record, none.
    const struct {
        Platform::MonthGridCellState state;
        bool loading;
        std::optional<qint64> clicks;
        Level level;
    } cases[] = {
        {state(today.addDays(-1)), false, 100, Level::high},
        {state(today.addDays(-1)), false, 99, Level::moderate},
        {state(today.addDays(-1)), false, 10, Level::moderate},
        {state(today.addDays(-1)), false, 9, Level::none},
        {state(today.addDays(-1)), false, 0, Level::none},
        {state(today.addDays(-1)), false, -1, Level::none},
        {state(today), false, std::nullopt, Level::none},
        {state(today.addDays(1)), false, std::nullopt, Level::pastCurrentDay},
        {state(today.addDays(1)), false, 150, Level::high},
        {state(today.addDays(-1)), false, std::nullopt, Level::none},
        {state(QDate(2026, 11, 30), Owner::previousMonthOutsideBoundary), false, 150, Level::notCurrentMonth},
        {state(QDate(2027, 1, 1), Owner::followingMonthOutsideBoundary), false, std::nullopt, Level::notCurrentMonth},
        {state(QDate(2027, 1, 1), Owner::followingMonthOutsideBoundary), true, std::nullopt, Level::loading},
        {state(today.addDays(-1)), true, 100, Level::loading},
    };
    // In a failure message -99 means no record, because -1 is itself one of the counts tried.
    for (const auto &c : cases)
        EXPECT_EQ(UsageMonthViewController::level(c.state, c.loading, c.clicks, today), c.level)
            << qPrintable(c.state.date.toString(Qt::ISODate)) << " " << c.clicks.value_or(-99);
}

// Loading, then this month's records: days coloured by clicks, later records over earlier ones, a day that does
// not read skipped, neighbouring days blank, the title and the total.
TEST_F(UsageCards, CalendarShowsLoadingThenTheMonth)
{
    auto card = monthCard(UsageMonthViewController::Month::current);
    // December 2026 begins on a Tuesday, so its 31 days and the one or two before them in the
    // first week take five rows.
    EXPECT_EQ(card->calendarView->usedRows(), 5);
    for (int i = 0; i < card->calendarView->cellStates().size(); ++i)
        if (auto *day = qobject_cast<UsageCalendarDateCell *>(card->calendarView->cellAt(i))) {
            EXPECT_EQ(day->usageLevel(), Level::loading);
            EXPECT_TRUE(day->dayOfMonthLabel->text().isEmpty());
        }

    // 2 December tells replacing from adding: 150 alone or 150 + 40 = 190 would be high, while the
    // later 40 alone is moderate. 20 December is still to come on the pinned date, yet its 12
    // clicks colour it moderate. 30 November has enough for high but lies outside the month.
    const QList<DailyUsage> days = {{"2026-12-01", 5}, {"2026-12-02", 150}, {"2026-12-02", 40}, {"2026-12-03", 100},
                                    {"bad", 500},      {"2026-11-30", 300}, {"2026-12-20", 12}};
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), days);
    NotificationCenterExt::post(NotificationNameExt::usageTotalCurrentUsage(), qint64(5400));
    // This total belongs to last month's card. Had the current card taken it, its label would no
    // longer read the 5400 seconds posted before, 1h 30m.
    NotificationCenterExt::post(NotificationNameExt::usageTotalPastUsage(), qint64(60));
    EXPECT_EQ(card->monthlyUsageLabel->text(), "December Usage");
    EXPECT_EQ(card->totalUsageLabel->text(), "1h 30m");
    EXPECT_EQ(cell(*card, QDate(2026, 12, 1))->usageLevel(), Level::none);
    EXPECT_EQ(cell(*card, QDate(2026, 12, 2))->usageLevel(), Level::moderate) << "the later record decides";
    EXPECT_EQ(cell(*card, QDate(2026, 12, 3))->usageLevel(), Level::high);
    EXPECT_EQ(cell(*card, QDate(2026, 12, 10))->usageLevel(), Level::none) << "today without a record";
    EXPECT_EQ(cell(*card, QDate(2026, 12, 11))->usageLevel(), Level::pastCurrentDay);
    EXPECT_EQ(cell(*card, QDate(2026, 12, 20))->usageLevel(), Level::moderate);
    UsageCalendarDateCell *neighbour = cell(*card, QDate(2026, 11, 30));
    EXPECT_EQ(neighbour->usageLevel(), Level::notCurrentMonth) << "even with a record";
    // A neighbouring day is not just given another level: its background is fully transparent, so
    // no colour shows.
    EXPECT_EQ(UILayer::of(neighbour)->backgroundColor().alpha(), 0);
    EXPECT_EQ(cell(*card, QDate(2026, 12, 3))->dayOfMonthLabel->text(), "3");
    saveScreenshot(QStringLiteral("usage-calendar-card"));

    // A total without a number reads as none; a reload brings the loading look back.
    NotificationCenterExt::post(NotificationNameExt::usageTotalCurrentUsage(), std::nullopt);
    EXPECT_EQ(card->totalUsageLabel->text(), "0m");
    NotificationCenterExt::post(NotificationNameExt::usageLoading());
    EXPECT_EQ(cell(*card, QDate(2026, 12, 3))->usageLevel(), Level::loading);
    EXPECT_EQ(card->monthlyUsageLabel->text(), " ");
    // Posting by the bare name allows a payload of the wrong type. The card was put into loading
    // just before, so it would leave that state if it took the text for records.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::usageMonthDataUpdate().name,
                                                       QString("not a list"));
    EXPECT_TRUE(card->isLoading()) << "anything but a list changes nothing";

    // Failed or nothing to show: the month without placeholders and without colours.
    NotificationCenterExt::post(NotificationNameExt::usageUnavailable());
    EXPECT_FALSE(card->isLoading());
    EXPECT_EQ(card->monthlyUsageLabel->text(), "December Usage");
    // This day was high before the reload. The failure does not bring the old counts back, so it
    // now reads as a past day without a record.
    EXPECT_EQ(cell(*card, QDate(2026, 12, 3))->usageLevel(), Level::none);
}

// Last month's card hears only its own total, and no day of a past month is still to come.
TEST_F(UsageCards, LastMonthHasNoDaysToCome)
{
    auto card = monthCard(UsageMonthViewController::Month::last);
    EXPECT_EQ(card->monthStart(), QDate(2026, 11, 1));
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), QList<DailyUsage>{{"2026-11-05", 10}});
    NotificationCenterExt::post(NotificationNameExt::usageTotalCurrentUsage(), qint64(7200));
    // 3660 seconds are one hour and one minute. The 7200 posted before, two hours, must leave no
    // trace on this card.
    NotificationCenterExt::post(NotificationNameExt::usageTotalPastUsage(), qint64(3660));
    EXPECT_EQ(card->monthlyUsageLabel->text(), "November Usage");
    EXPECT_EQ(card->totalUsageLabel->text(), "1h 1m");
    for (int i = 0; i < card->calendarView->cellStates().size(); ++i)
        if (auto *day = qobject_cast<UsageCalendarDateCell *>(card->calendarView->cellAt(i))) {
            EXPECT_NE(day->usageLevel(), Level::pastCurrentDay);
        }
    // Ten clicks are the lowest count that reads as moderate.
    EXPECT_EQ(cell(*card, QDate(2026, 11, 5))->usageLevel(), Level::moderate);
}

// The card keeps the month it was set up with until its next reload: a reply after midnight at a month's end shows
// under the month it was asked in, and a reload moves on to the new month, title, grid and all.
TEST_F(UsageCards, TheMonthMovesOnAtAReloadOnly)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59), berlin));
    auto card = monthCard(UsageMonthViewController::Month::current);
    // Two minutes pass and the date changes, but no loading notification is sent, so the card has
    // had no cause to leave December.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 1), berlin));
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), QList<DailyUsage>{{"2026-12-31", 120}});
    EXPECT_EQ(card->monthlyUsageLabel->text(), "December Usage");
    EXPECT_EQ(cell(*card, QDate(2026, 12, 31))->usageLevel(), Level::high);

    // The loading notification is what makes the card take its month anew; the records that follow
    // then fall into January's grid.
    NotificationCenterExt::post(NotificationNameExt::usageLoading());
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), QList<DailyUsage>{{"2027-01-01", 3}});
    EXPECT_EQ(card->monthStart(), QDate(2027, 1, 1));
    EXPECT_EQ(card->monthlyUsageLabel->text(), "January Usage");
    EXPECT_EQ(card->configParameters()->endDate, QDate(2027, 1, 31));
    // 1 January is a Friday and can also stand at the end of December's grid, as a neighbouring
    // day. Level none instead of notCurrentMonth shows that the grid itself has moved on; 3 clicks
    // are too few for a colour.
    EXPECT_EQ(cell(*card, QDate(2027, 1, 1))->usageLevel(), Level::none);
}

// Languages whose month names change form after a number or in a date read right on their own.
TEST_F(UsageCards, TitleTakesTheStandAloneMonthName)
{
    Platform::DateFormatEnvironment::setLocale(QStringLiteral("ru_RU"));
    auto card = monthCard(UsageMonthViewController::Month::current);
    // The title is blank while loading, and even an empty list ends that, so no records are needed
    // here.
    NotificationCenterExt::post(NotificationNameExt::usageMonthDataUpdate(), QList<DailyUsage>{});
    // In a date the name would be "декабря". The two forms differ in their last letter, so
    // comparing the start tells them apart and leaves the word after the month open.
    EXPECT_TRUE(card->monthlyUsageLabel->text().startsWith(QStringLiteral("декабрь")))
        << qPrintable(card->monthlyUsageLabel->text());
}

// The rows follow the apps in the order received: fewer than three leave blank rows with the default icon, more
// than three show the first three.
TEST_F(UsageCards, TopAppsFillTheirRowsInOrder)
{
    auto card = std::make_shared<UsageTopAppsViewController>();
    show(card);
    // Clock, with no time at all, checks that a listed app reads 0m and not blank like a row
    // without an app. Weather comes fourth and must not appear.
    const QList<TopApps> apps = {{"Photos", 5400, std::nullopt},
                                 {"Clock", 0, std::nullopt},
                                 {"Calls", 3660, std::nullopt},
                                 {"Weather", 60, std::nullopt}};
    // From no app to one more than there are rows. Each round begins with loading, which clears
    // names and icons, so nothing left from the round before can pass for a result.
    for (int n = 0; n <= 4; ++n) {
        NotificationCenterExt::post(NotificationNameExt::usageLoading());
        EXPECT_EQ(card->firstLabel->text(), " ");
        EXPECT_TRUE(card->appImageViews[0]->image().isNull());
        NotificationCenterExt::post(NotificationNameExt::usageTopAppsUsage(), apps.mid(0, n));
        settle();
        // The rank labels come back with any list, even the empty one of the first round, where
        // all three rows are blank.
        EXPECT_EQ(card->firstLabel->text(), "1st");
        EXPECT_EQ(card->thirdLabel->text(), "3rd");
        const QStringList hours = {"1h 30m", "0m", "1h 1m"};
        for (int row = 0; row < 3; ++row) {
            // With n = 1 the first row shows Photos and the others a single space; with n = 4 the
            // rows look the same as with n = 3.
            EXPECT_EQ(card->appNameLabels[row]->text(), row < n ? apps[row].appName : QStringLiteral(" ")) << n;
            EXPECT_EQ(card->usageHoursLabels[row]->text(), row < n ? hours[row] : QStringLiteral(" ")) << n;
            EXPECT_FALSE(card->appImageViews[row]->image().isNull()) << "the default app icon, row " << row;
        }
    }
    // Unlike an empty list, which blanks the rows, a missing list leaves the names of the last
    // round in place.
    NotificationCenterExt::post(NotificationNameExt::usageTopAppsUsage(), std::nullopt);
    EXPECT_EQ(card->appNameLabels[0]->text(), "Photos") << "no list keeps what is shown";
    saveScreenshot(QStringLiteral("usage-top-apps-card"));
}
