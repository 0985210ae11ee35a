/*
 * Drives the Tidewell screen end to end against a local test server, with a fixed clock, zone and
 * locale, and checks the labels, buttons, sheets and charts it shows. The fixture sets the shared
 * state and the canned replies first, open() then puts the screen in a window, and loadedPage()
 * waits until the page carries the expected step count. Step counts are computed from the
 * requested user and day, so one number proves which request filled a page. Clock, zone, locale,
 * font scale and the stored selection are global, so what a test changes must be put back for the
 * next one.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Tidewell/DateSummaryViewController.h"
#include "Talvik/Tidewell/ResponsesView.h"
#include "Talvik/Tidewell/TidewellChartViewControllers.h"
#include "Talvik/Tidewell/TidewellStoryboard.h"
#include "Talvik/Tidewell/TidewellViewController.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/APITest.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TimeZones.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// Wraps comma-separated JSON objects into a list reply; an empty string gives a valid reply with
// an empty list, which the empty state test relies on.
QByteArray grandmasReply(const QString &members)
{
    return QStringLiteral(R"({"result":1000,"grandmas":[%1]})").arg(members).toUtf8();
}

// The last sync at 09:43 UTC is 11:43 in Berlin in June, which is the "As of" time the first test
// expects.
const QString ingrid = QStringLiteral(
    R"({"id":11,"firstname":"Ingrid","lastname":"Halvorsen","timezone":"Europe/Berlin","last_sync":"2024-06-20T09:43:00.000000+00:00"})");
// Has neither a zone nor a last sync, so her page falls back to UTC.
const QString astrid = QStringLiteral(R"({"id":12,"firstname":"Astrid","lastname":"Berg"})");
const QString odd = QStringLiteral(R"({"id":13,"firstname":"Odd","lastname":"Lie","timezone":"Mars/Olympus"})");

// A day whose counts tell which tablet user and day was asked for: 1000 × the id's last digit + the day of month.
TestServer::Reply summaryFor(const TestServer::Request &request)
{
    // User 11 on June 20 gives 1 × 1000 + 20 = 1020, and user 12 on the same day gives 2020. Ids
    // used with this reply need different last digits, or their counts can't be told apart.
    const qint64 count = request.field("grandma_id").right(1).toLongLong() * 1000
                         + QDate::fromString(request.field("date"), Qt::ISODate).day();
    // Just the step count varies with the request: sleep, active hours and answers are the same
    // for whichever day is asked for, so they prove nothing about which day was loaded.
    return {
        200,
        QStringLiteral(
            R"({"result":1000,"summary":{"sleep":{"hours":7.46,"interruptions":1,)"
            R"("first_started":"2024-06-19T20:40:00.000000+00:00","last_ended":"2024-06-20T04:55:00.000000+00:00"},)"
            R"("steps":{"count":%1,"active_hours":7.9},"responses":{"list":[)"
            R"({"question":{"text":"How did you sleep?","type":"options"},"response":{"text":"Very well","timestamp":"2024-06-20T07:10:00.000000+00:00"}},)"
            R"({"question":{"text":"What are you looking forward to today?","type":"openended"},"response":{"text":"Coffee with Maren","timestamp":"2024-06-20T07:12:00.000000+00:00"}}]}}})")
            .arg(count)
            .toUtf8()};
}

// A short time as the locale writes it: a narrow blank before AM and PM.
QString shortTime(const char *text)
{
    // Replaces the plain blank with U+202F, so expected texts can be typed normally. Labels that
    // name the zone, such as "11:43 AM GMT+2", keep the plain blank and are compared without this
    // helper.
    return QString::fromUtf8(text)
        .replace(QStringLiteral(" AM"), QStringLiteral("\u202FAM"))
        .replace(QStringLiteral(" PM"), QStringLiteral("\u202FPM"));
}

// The parameter is the font scale. The window, navigation controller and screen are kept as
// members so that a test can reach them after open().
class TidewellScreen : public APITest, public ::testing::WithParamInterface<double> {
protected:
    // The base fixture comes first because the replies below are registered on its server. Clock,
    // zone, locale and font scale have to be set before open(), as the screen builds its texts
    // from them.
    void SetUp() override
    {
        APITest::SetUp();
        // Without animations, state changes can be checked soon after the call that causes them.
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
        UIFont::setFontScale(GetParam());
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        // 14:05 in Berlin on June 20, 2024 makes that day "Today" and gives the header's "Local
        // Time: 2:05 PM".
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 6, 20), QTime(14, 5), berlin));
        // Clears a selection left in the defaults; otherwise the first list reply could pick a
        // user other than Ingrid, and the waits for 1020 steps would time out.
        Defaults::setLastSelectedTidewellGrandmaID(std::nullopt);
        server.on(QStringLiteral("/connect/grandmas_list"),
                  TestServer::Reply{200, grandmasReply(ingrid + ',' + astrid)});
        // Registered as a function, not a fixed reply, so the count can follow the user and date
        // fields of the request.
        server.on(QStringLiteral("/connect/date_summary"), summaryFor);
        // The hours are in UTC and leave a gap at 08:00; one entry has a null start, so the
        // decoder must cope with an hour that has no time.
        server.on(QStringLiteral("/connect/date_steps_detail"),
                  TestServer::Reply{200, R"({"result":1000,"steps":{"hourly":[
                      {"start":"2024-06-20T05:00:00+00:00","steps":320},{"start":"2024-06-20T06:00:00+00:00","steps":910},
                      {"start":"2024-06-20T07:00:00+00:00","steps":40},{"start":null,"steps":3},
                      {"start":"2024-06-20T09:00:00+00:00","steps":1500},{"start":"2024-06-20T10:00:00+00:00","steps":700}]}})"});
        // Two sessions with a break from 01:10 to 01:30 UTC; the chart test looks for one row text
        // per session.
        server.on(QStringLiteral("/connect/date_sleep_detail"),
                  TestServer::Reply{200, R"({"result":1000,"sleep":{"sessions":[
                      {"start":"2024-06-19T20:40:00+00:00","end":"2024-06-20T01:10:00+00:00"},
                      {"start":"2024-06-20T01:30:00+00:00","end":"2024-06-20T04:55:00+00:00"}]}})"});
    }
    // Takes the window down before the global settings go back, so the screen isn't shown while
    // clock, zone and font scale change beneath it.
    void TearDown() override
    {
        if (window)
            window->setHidden(true);
        window.reset();
        // A few turns of the event loop let work queued by the closing window run while the test's
        // clock and server are still in place.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        UIFont::setFontScale(1.0);
        // An empty value ends the override of the clock, and likewise of the zone and the locale
        // below.
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
        Defaults::setLastSelectedTidewellGrandmaID(std::nullopt);
        APITest::TearDown();
    }

    // Builds the screen as the root of a navigation controller, which the charts are later pushed
    // onto. The list request is still unanswered when this returns, so callers wait with
    // loadedPage() or waitUntil().
    std::shared_ptr<TidewellViewController> open()
    {
        screen = TidewellStoryboard::storyboard()->instantiate<TidewellViewController>();
        navigation = std::make_shared<UINavigationController>(screen);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return screen;
    }
    // The shown page once its summary has filled the steps card.
    DateSummaryViewController *loadedPage(const QString &count)
    {
        DateSummaryViewController *page = nullptr;
        // Asks for the current page anew on each try, because a tap or a new selection can replace
        // it while waiting. The visible chart button is part of the condition, so callers may go
        // on to tap it.
        waitUntil([&] {
            page = screen->currentPage();
            return page && page->stepsView && page->stepsView->stepsCountLabel->text() == count
                   && page->stepsView->chartButton && !page->stepsView->chartButton->isHidden();
        });
        return page;
    }
    QString shot(const char *name) const
    {
        // The font scale is part of the name, so the two runs write separate pictures:
        // "tidewell-today-1.0" and "tidewell-today-2.0".
        return QStringLiteral("tidewell-%1-%2").arg(QLatin1String(name)).arg(GetParam(), 0, 'f', 1);
    }
    static void save(const QString &name)
    {
        // Layout and painting run from the event loop; without these turns the picture could show
        // a state from before the last change.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        TestScreenshots::save(name);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<TidewellViewController> screen;
};

} // namespace

// Runs the tests of this fixture once at normal and once at double text size. Tests that look at
// behaviour alone skip the second run.
INSTANTIATE_TEST_SUITE_P(FontScales, TidewellScreen, ::testing::Values(1.0, 2.0));

// Today's page: the count, "As of …" in the tablet user's zone, yesterday's count, the sleep lines and the
// answers; two days back by arrow; one by the picker; both charts open from the cards.
TEST_P(TidewellScreen, TodayPastDaysPickerSheetAndCharts)
{
    open();
    auto *today = loadedPage(QStringLiteral("1020 Steps"));
    ASSERT_TRUE(today) << screen->currentPage()->stepsView->stepsCountLabel->text().toStdString();
    // Yesterday's count arrives apart from today's, so today's page being loaded isn't enough. The
    // result is left unchecked here because the comparison two lines down reports the actual text
    // on failure.
    waitUntil([&] { return today->stepsView->activeLabel->text() == QStringLiteral("1019 steps yesterday"); });
    EXPECT_EQ(today->stepsView->stepsCountLabel->text(), QStringLiteral("1020 Steps"));
    EXPECT_EQ(today->stepsView->activeLabel->text(), QStringLiteral("1019 steps yesterday"));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("Today"));
    EXPECT_EQ(screen->nameLabel->text(), QStringLiteral("Ingrid Halvorsen"));
    EXPECT_EQ(screen->timeLabel->text(), shortTime("Local Time: 2:05 PM"));
    EXPECT_EQ(today->stepsView->asOfLabel->text(), QStringLiteral("As of 11:43 AM GMT+2"));
    // 7.46 hours is rounded to one decimal, giving 7.5.
    EXPECT_EQ(today->sleepView->sleepLabel->text(), QStringLiteral("7.5 hours of sleep"));
    // The sleep times come in UTC and are shown two hours later: 20:40 becomes 10:40 PM and 04:55
    // becomes 6:55 AM.
    EXPECT_EQ(today->sleepView->wentToSleepLabel->text(), shortTime("Went to sleep at 10:40 PM"));
    EXPECT_EQ(today->sleepView->wokeUpLabel->text(), shortTime("Woke up at 6:55 AM"));
    // The later of the two answers counts: 07:12 UTC, not 07:10, is 9:12 in Berlin.
    EXPECT_EQ(today->responsesView->header->completedAsOfLabel->text(), QStringLiteral("Completed at 9:12 AM GMT+2"));
    EXPECT_EQ(today->responsesView->visibleRows().size(), 2);
    EXPECT_FALSE(screen->rightDateSelectorBtn->isEnabled());
    // Swiping is bounded like the arrow: the pager gets no page after today.
    EXPECT_FALSE(screen->viewControllerAfter(*screen->pageViewController(), *today));
    save(shot("today"));

    // The arrow towards later days does nothing on today.
    screen->onTapLeftSelector();
    // Compares the pointer, so a newly built page for the same day would fail as well.
    EXPECT_EQ(screen->currentPage(), today);
    // This handler goes one day back, and it is rightDateSelectorBtn that wakes once a later day
    // exists. Keep this pairing in mind when reading the names.
    screen->onTapRightSelector();
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("Yesterday"));
    EXPECT_TRUE(screen->rightDateSelectorBtn->isEnabled());
    screen->onTapRightSelector();
    // Two taps from June 20 lead to June 18, whose count is 1000 + 18.
    auto *past = loadedPage(QStringLiteral("1018 Steps"));
    ASSERT_TRUE(past);
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("June 18, 2024"));
    EXPECT_EQ(screen->activeDate(), QDate(2024, 6, 18));
    // Active hours are cut to whole hours, 7.9 to 7, and the inactive ones are the rest of the
    // day: 24 − 7 = 17.
    EXPECT_EQ(past->stepsView->activeLabel->text(), QStringLiteral("Active for 7 hours"));
    EXPECT_EQ(past->stepsView->inactiveLabel->text(), QStringLiteral("Inactive for 17 hours"));
    // The sync time belongs to today's figures, so a past day hides it.
    EXPECT_TRUE(past->stepsView->asOfLabel->isHidden());
    save(shot("past-day"));

    // The picker: a later time of the shown day changes nothing; another day replaces the page.
    screen->datePickerViewDidConfirm(QDateTime(QDate(2024, 6, 18), QTime(23, 30), berlin));
    EXPECT_EQ(screen->currentPage(), past);
    screen->onTapDate();
    save(shot("date-picker"));
    ASSERT_TRUE(screen->shownSheet());
    // The sheet is closed first; the next choice is handed straight to the confirm handler,
    // without going through the picker.
    screen->shownSheet()->dismiss(false);
    screen->datePickerViewDidConfirm(QDateTime(QDate(2024, 6, 1), QTime(9, 0), berlin));
    ASSERT_TRUE(loadedPage(QStringLiteral("1001 Steps")));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("June 1, 2024"));
}

// The header leaves the day's cards most of the room, at large text and in the least window too: there its title
// moves into the bar above and each way of reaching keeps its caption, whole; the chevron after the name is as large
// beside it as the name is; with room enough the header shows everything in full.
TEST_P(TidewellScreen, HeaderLeavesTheCardsMostOfTheRoom)
{
    open();
    ASSERT_TRUE(loadedPage(QStringLiteral("1020 Steps")));
    // The order matters: the window first has its usual size and then shrinks, so the header must
    // adapt while open. The block after the loop grows it back.
    for (const QSize size : {TestScreenshots::screenSize(), UIScreenFit::minimumSize()}) {
        UIScreen::main().resize(size);
        // Resizing only queues the new layout; measuring without these turns would read the
        // heights of the previous size.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QWidget *root = screen->view();
        // Decides whether the 40 percent limit is waived at large text, and which name the picture
        // gets.
        const bool shortWindow = size.height() < UIScreen::defaultHeight;
        // In the least window at large text the name alone is tall: there the header is whole and the cards keep a
        // fair share.
        if (!shortWindow || GetParam() == 1.0) {
            // Whole-number form of "at most two fifths": in a root 800 high the header may take
            // 320.
            EXPECT_LE(screen->headerView->height() * 5, root->height() * 2) << qPrintable(where);
        }
        // The header must be given at least the height its content asks for at this width, so
        // meeting the limit above by squeezing it fails here.
        EXPECT_GE(screen->headerView->height(), screen->headerView->heightForWidth(root->width()));
        // The cards keep at least a quarter of the height; unlike the header's limit this holds
        // for both sizes and both font scales.
        EXPECT_GE(screen->pageView->height() * 4, root->height()) << qPrintable(where);
        EXPECT_TRUE(screen->nameLabel->isVisible());
        // The title has two possible places: the header's own label when visible, else the
        // navigation bar. Reading whichever applies lets one check cover both layouts.
        const QString title = screen->tidewellLabel->isVisible() ? screen->tidewellLabel->text()
                                                                 : navigation->navigationBar()->titleText();
        EXPECT_EQ(title, QStringLiteral("Tidewell")) << qPrintable(where);
        // The chevron must be at least half as high as a line of the name, so it can't stay small
        // while the font grows.
        EXPECT_GE(screen->chevronImageView->height() * 2, screen->nameLabel->fontMetrics().height())
            << qPrintable(where);
        for (StyledLabel *caption :
             {screen->videoCallLabel, screen->voiceCallLabel, screen->emailLabel, screen->smsLabel}) {
            const QString text = caption->text();
            EXPECT_TRUE(caption->isVisible()) << qPrintable(where + QLatin1Char(' ') + text);
            const QRect room = caption->contentsRect();
            // Wrapped text needs more height when the caption gets narrower, so the height is
            // asked for at the width it really has.
            EXPECT_GE(room.height(), caption->heightForWidth(caption->width()))
                << qPrintable(where + QLatin1Char(' ') + text);
            // Wrapping breaks at blanks, so a single word wider than the caption would be cut
            // although the height check passes. Each word is therefore measured alone.
            for (const QString &word : text.split(QLatin1Char(' ')))
                EXPECT_LE(caption->fontMetrics().horizontalAdvance(word), room.width())
                    << qPrintable(where + QLatin1Char(' ') + word);
        }
        for (QWidget *item : {screen->videoCallView, screen->voiceCallView, screen->emailView, screen->smsView}) {
            const auto *button = item->findChild<UIButton *>();
            ASSERT_TRUE(button);
            // The buttons are known by their symbol, so a screen reader needs the name and a mouse
            // user the same words as a tooltip.
            EXPECT_FALSE(button->accessibleName().isEmpty());
            EXPECT_EQ(button->toolTip(), button->accessibleName());
        }
        save(shot(shortWindow ? "short-window" : "header"));
    }
    // Growing back must undo the compact layout: the title returns to the header and leaves the
    // bar, so it doesn't show twice.
    if (GetParam() == 1.0) {
        UIScreen::main().resize(TestScreenshots::screenSize());
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(screen->tidewellLabel->isVisible()) << "the whole header where it fits";
        EXPECT_TRUE(navigation->navigationBar()->titleText().isEmpty());
        EXPECT_TRUE(screen->profilePhoto->isVisible());
    }
}

// The senior sheet lists every tablet user with a check on the selected one; the chevron turns open while it shows
// and back however it goes.
TEST_P(TidewellScreen, SeniorSheet)
{
    open();
    ASSERT_TRUE(loadedPage(QStringLiteral("1020 Steps")));
    EXPECT_FALSE(screen->chevronImageView->isHidden());
    screen->onTapUser();
    EXPECT_GT(screen->chevronImageView->rotation(), 3.0);
    const auto sheet = screen->shownSheet();
    ASSERT_TRUE(sheet);
    // The two listed users come first, followed by one further action.
    ASSERT_EQ(sheet->actions().size(), 3);
    EXPECT_EQ(sheet->actions()[0]->title(), QStringLiteral("Ingrid Halvorsen"));
    // The check mark is the action's image, so a null image means not selected.
    EXPECT_FALSE(sheet->actions()[0]->image().isNull());
    EXPECT_TRUE(sheet->actions()[1]->image().isNull());
    save(shot("senior-sheet"));
    // Closes the sheet without choosing anyone; the chevron has to turn back on this way out too.
    sheet->dismiss(false);
    ASSERT_TRUE(waitUntil([&] { return screen->chevronImageView->rotation() == 0; }));
}

// Both chart screens open from the cards with what the page loaded.
TEST_P(TidewellScreen, ChartScreens)
{
    open();
    auto *today = loadedPage(QStringLiteral("1020 Steps"));
    ASSERT_TRUE(today);
    // The steps chart takes yesterday's count from the page, so tapping before it has arrived
    // would open a chart without it.
    ASSERT_TRUE(waitUntil(
        [&] { return !today->sleepView->chartButton->isHidden() && today->stepsView->stepsYesterday().has_value(); }));
    today->stepsView->onTapChart();
    std::shared_ptr<StepsChartViewController> steps;
    // The cast gives null while another screen is on top, so this waits until the chart has really
    // been pushed.
    ASSERT_TRUE(waitUntil([&] {
        steps = std::dynamic_pointer_cast<StepsChartViewController>(navigation->viewControllers().back());
        return steps != nullptr;
    }));
    // The zone is Ingrid's own, handed on by the page.
    EXPECT_EQ(steps->timeZone, berlin);
    EXPECT_EQ(steps->stepsYesterday, 1019);
    EXPECT_TRUE(steps->summaryView->chartButton->isHidden());
    save(shot("steps-chart"));
    // Back to the day's page first, so the sleep chart is opened from there and not on top of the
    // steps chart.
    navigation->popViewController(false);
    Platform::DateFormatEnvironment::advance(300ms);
    today->sleepView->onTapChart();
    std::shared_ptr<SleepChartViewController> sleep;
    ASSERT_TRUE(waitUntil([&] {
        sleep = std::dynamic_pointer_cast<SleepChartViewController>(navigation->viewControllers().back());
        return sleep != nullptr;
    }));
    EXPECT_EQ(sleep->date, QDate(2024, 6, 20));
    save(shot("sleep-chart"));
    // Each sleep row says when it was, on the row itself.
    QStringList rowTexts;
    // The row texts are items in a graphics scene, not widgets, so a search for labels wouldn't
    // find them. Hidden items are left out, as they tell the user nothing.
    for (const QGraphicsView *chart : sleep->view()->findChildren<QGraphicsView *>())
        for (const QGraphicsItem *item : chart->scene()->items())
            if (const auto *text = dynamic_cast<const QGraphicsSimpleTextItem *>(item); text && text->isVisible())
                rowTexts << text->text();
    // 20:40 to 01:10 UTC is 22:40 to 03:10 in Berlin, so the row runs past midnight.
    EXPECT_TRUE(rowTexts.contains(QStringLiteral("10:40 PM - 3:10 AM"))) << rowTexts.join('|').toStdString();
    EXPECT_TRUE(rowTexts.contains(QStringLiteral("3:30 AM - 6:55 AM"))) << rowTexts.join('|').toStdString();
}

// A relative who follows no one sees the empty state; after a logout nothing of the first relative shows, also
// when the next one's first list fails.
TEST_P(TidewellScreen, EmptyStateAndLogout)
{
    open();
    auto *page = loadedPage(QStringLiteral("1020 Steps"));
    ASSERT_TRUE(page);
    // A day that fails offers a retry and keeps what it showed; the next summary takes the offer away.
    server.on(QStringLiteral("/connect/date_summary"), TestServer::Reply{200, R"({"result":5732})"});
    // The failing reply still has HTTP status 200; it is the result 5732, in place of 1000, and
    // the absent summary that make it a failure.
    page->refresh();
    ASSERT_TRUE(waitUntil([&] { return !page->failureView->isHidden(); }));
    // The old count must survive the failed refresh, so the user isn't left with a blank card.
    EXPECT_EQ(page->stepsView->stepsCountLabel->text(), QStringLiteral("1020 Steps"));
    server.on(QStringLiteral("/connect/date_summary"), summaryFor);
    page->refresh();
    ASSERT_TRUE(waitUntil([&] { return page->failureView->isHidden(); }));

    // Set before the logout is posted, so that a list request made for the next account already
    // meets the failure.
    server.on(QStringLiteral("/connect/grandmas_list"), TestServer::Reply{200, R"({"result":10001})"});
    NotificationCenterExt::post(NotificationNameExt::logout());
    // The next login makes its account, as the app's shell does; the tab follows it.
    ASSERT_TRUE(Account::current());
    // There is no wait between the post and these checks: the first relative's data must be gone
    // as soon as the logout has been delivered.
    EXPECT_TRUE(screen->isEmptyStateVisible());
    EXPECT_TRUE(screen->grandmas().isEmpty());
    EXPECT_FALSE(screen->selectedGrandma());
    EXPECT_TRUE(screen->nameLabel->text().isEmpty());
    EXPECT_TRUE(screen->timeLabel->text().isEmpty());
    // The page object may stay, but it must have let go of its user.
    EXPECT_FALSE(screen->currentPage()->grandma());
    screen->refresh();
    ASSERT_TRUE(server.waitForRequests(1));
    // A failed list and an empty one share the empty state; the retry button and the text tell
    // them apart.
    ASSERT_TRUE(waitUntil([&] { return !screen->retryButton->isHidden(); }));
    EXPECT_TRUE(screen->isEmptyStateVisible());
    EXPECT_EQ(screen->emptyLabel->text(), QStringLiteral("There was an unexpected error."));

    server.on(QStringLiteral("/connect/grandmas_list"), TestServer::Reply{200, grandmasReply(QString())});
    screen->refresh();
    // An empty list is a valid answer, so the retry goes away and the text changes.
    ASSERT_TRUE(waitUntil([&] { return screen->retryButton->isHidden(); }));
    EXPECT_TRUE(screen->isEmptyStateVisible());
    EXPECT_EQ(screen->emptyLabel->text(), QStringLiteral("No Tidewell data available"));
    save(shot("empty"));
}

// The first list reply selects the requested tablet user, else the stored one, else the first listed; a request
// while on screen selects at once.
TEST_P(TidewellScreen, Selection)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour only";
    // Id 99 is in no list reply. In the fourth case it is requested while 12 is stored, yet 11
    // wins: an unknown request falls to the first listed user, not to the stored one.
    const struct {
        std::optional<qint64> requested;
        std::optional<qint64> stored;
        qint64 selected;
    } cases[] = {
        {std::nullopt, std::nullopt, 11}, {std::nullopt, 12, 12}, {12, 11, 12}, {99, 12, 11}, {std::nullopt, 99, 11}};
    for (const auto &c : cases) {
        // Stored before open(), so the value is in place when the first list reply makes the
        // choice.
        Defaults::setLastSelectedTidewellGrandmaID(c.stored);
        open();
        // Has to be set before the wait below lets the list reply in, since that reply uses it.
        screen->requestedGrandmaId = c.requested;
        ASSERT_TRUE(waitUntil([&] { return screen->selectedGrandma() && screen->currentPage()->grandma(); }));
        // The condition can't come true, so this is a plain pause of 100 ms that gives a late
        // second selection the chance to show itself.
        waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(screen->selectedGrandma()->id(), c.selected);
        // The choice is written back, so a stored id that is no longer listed is replaced: 99
        // becomes 11.
        EXPECT_EQ(Defaults::lastSelectedTidewellGrandmaID(), c.selected);
        // A request that was met is used up; one for an unlisted user stays, which in this table
        // is just the case with 99.
        EXPECT_EQ(screen->requestedGrandmaId.has_value(), c.requested == 99);
        // Drops the old window before the next round opens its own.
        window.reset();
    }
    open();
    ASSERT_TRUE(loadedPage(QStringLiteral("1020 Steps")));
    NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), qint64(12));
    // No wait here: the selection changes while the notification is being delivered, and only the
    // page's data comes later.
    EXPECT_EQ(screen->selectedGrandma()->id(), 12);
    ASSERT_TRUE(loadedPage(QStringLiteral("2020 Steps")));
    // Neither post may change the selection: 99 isn't listed, and the next one carries a listed id
    // as text where a qint64 is expected. Were the text accepted, the selection would turn to 11.
    NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), qint64(99));
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::showTabTidewell().name,
                                                       QStringLiteral("11"));
    EXPECT_EQ(screen->selectedGrandma()->id(), 12);
}

// Midnight with the screen open: at the next tick "Today" becomes "Yesterday", the arrow towards later days wakes
// and the pager reaches the new today.
TEST_P(TidewellScreen, DayChangeWithTheScreenOpen)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour only";
    // Replaces the fixture's 14:05 before the screen opens, so it starts one minute short of
    // midnight.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 6, 20), QTime(23, 59, 0), berlin));
    open();
    auto *page = loadedPage(QStringLiteral("1020 Steps"));
    ASSERT_TRUE(page);
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("Today"));
    EXPECT_FALSE(screen->viewControllerAfter(*screen->pageViewController(), *page));
    // 23:59:00 plus 61 seconds is 00:00:01 on June 21. The same page for June 20 stays on screen;
    // what changes is its place relative to today.
    Platform::DateFormatEnvironment::advance(61s);
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("Yesterday"));
    EXPECT_TRUE(screen->rightDateSelectorBtn->isEnabled());
    // The same call gave nothing before midnight; now June 21 exists as a page to swipe to.
    EXPECT_TRUE(screen->viewControllerAfter(*screen->pageViewController(), *page));
    EXPECT_EQ(screen->timeLabel->text(), shortTime("Local Time: 12:00 AM"));
}

// The zone of a page's cards and charts: the tablet user's, UTC without one, the device's for an unknown id.
TEST(TidewellPage, Zones)
{
    // The device's zone is set to something other than UTC, so the two fallbacks can be told
    // apart. This test doesn't use the fixture and so sets and clears the zone itself.
    Platform::DateFormatEnvironment::setTimeZone(berlin);
    const struct {
        const char *json;
        QTimeZone zone;
    } cases[] = {
        {R"({"id":1,"timezone":"Asia/Tokyo"})", QTimeZone(QByteArrayLiteral("Asia/Tokyo"))},
        {R"({"id":1})", QTimeZone::utc()},
        {R"({"id":1,"timezone":null})", QTimeZone::utc()},
        {R"({"id":1,"timezone":"Mars/Olympus"})", berlin},
    };
    for (const auto &c : cases) {
        DateSummaryViewController page;
        // Gives the page its day before a user is set, as a page belongs to one date.
        page.initialize(QDate(2024, 6, 20));
        auto grandma = JSONDecoder::apiDecoder().decode<ConnectGrandmaPtr>(QByteArray(c.json));
        ASSERT_TRUE(grandma) << c.json;
        // A page without a user counts in UTC, and having been without one must not affect the
        // zone it takes from the next.
        page.setGrandma(nullptr);
        EXPECT_EQ(page.zone(), QTimeZone::utc());
        page.setGrandma(grandma.value());
        EXPECT_EQ(page.zone(), c.zone) << c.json;
    }
    Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
}

namespace {

// Stands in for the call screens and notes who was to be called, so the test can check the user
// and the number of calls.
struct CallsHeard : QuietFeatures {
    QList<qint64> called;
    void startVideochat(const User &user, const std::weak_ptr<UIViewController> &) override { called << user.id(); }
};

} // namespace

// The contact bar takes the stored contact's details: calls and texts need the desktop's handler and a plain number,
// e-mail goes to the mail handler, and a video call reaches the call screens.
TEST_P(TidewellScreen, ContactBar)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour only";
    // The desktop's list of default applications decides whether a scheme has a handler. It lies
    // below XDG_CONFIG_HOME, which must therefore be set for the test run.
    const QString handlers = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    QFile file(handlers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\nx-scheme-handler/sms=messages.desktop\n"
               "x-scheme-handler/mailto=mail.desktop\n");
    // Closing flushes the text to disk; it must be there before the screen asks for handlers.
    file.close();
    // The contact details come from the user store and not from the list reply, and they are
    // matched by id: 11 is Ingrid in both.
    Store::User::setList(
        {JSONDecoder::apiDecoder()
             .decode<UserPtr>(QByteArray(R"({"id":11,"firstname":"Ingrid","email":"ingrid@family.example",
                                  "phone":"+49 (30) 1234-56","phone_sms":"030;ext=9","videochat_mode":"opentok"})"))
             .value()});
    // Installed before the screen opens, and kept here as well so that the calls can be read at
    // the end.
    auto features = std::make_shared<CallsHeard>();
    QuietFeatures::install(features);
    // Collects the links the app opens, so it must exist before the first tap.
    OpenedLinks links;
    open();
    ASSERT_TRUE(loadedPage(QStringLiteral("1020 Steps")));
    for (QWidget *item : {screen->videoCallView, screen->voiceCallView, screen->emailView, screen->smsView}) {
        EXPECT_TRUE(item->isEnabled());
        // Each way shows its symbol on the header's white: e-mail's and text's were white on white.
        const auto *button = item->findChild<UIButton *>();
        ASSERT_TRUE(button);
        QImage onWhite(button->iconSize(), QImage::Format_ARGB32);
        onWhite.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the image is finished
        // before its pixels are read.
        QPainter(&onWhite).drawPixmap(0, 0, button->icon().pixmap(button->iconSize()));
        int ink = 0;
        for (int y = 0; y < onWhite.height(); ++y)
            for (int x = 0; x < onWhite.width(); ++x)
                ink += qGray(onWhite.pixel(x, y)) < 200;
        // Counts pixels clearly darker than white and wants more than a tenth of the icon: a 30 ×
        // 30 icon has 900 pixels, so at least 91 must be dark.
        EXPECT_GT(ink, onWhite.width() * onWhite.height() / 10) << button->accessibleName().toStdString();
    }
    screen->onTapCall();
    screen->onTapTextMessage();
    screen->onTapEmail();
    screen->onTapVideoCall();
    // Two links are expected from four taps: the text message makes none, and the video call goes
    // to the features object.
    waitUntil([&] { return links.urls.size() >= 2; }, 2s);
    // Blanks, brackets and the dash are dropped from "+49 (30) 1234-56", while the leading plus
    // stays. The two adjacent literals join into one number.
    EXPECT_TRUE(links.urls.contains(QUrl(QStringLiteral("tel:+493012345"
                                                        "6"))));
    EXPECT_TRUE(links.urls.contains(QUrl(QStringLiteral("mailto:ingrid@family.example"))));
    EXPECT_FALSE(std::any_of(links.urls.begin(), links.urls.end(), [](const QUrl &url) {
        return url.scheme() == QLatin1String("sms");
    })) << "a number with other characters makes no link";
    // Compares the whole list, so a second call or another user's id would fail too.
    EXPECT_EQ(features->called, QList<qint64>{11});

    // Astrid is no stored contact: nothing can reach her.
    NotificationCenterExt::post(NotificationNameExt::showTabTidewell(), qint64(12));
    // The new selection reaches the bar with some delay, so one item is waited for and then the
    // four are checked together.
    ASSERT_TRUE(waitUntil([&] { return !screen->voiceCallView->isEnabled(); }));
    for (QWidget *item : {screen->videoCallView, screen->voiceCallView, screen->emailView, screen->smsView})
        EXPECT_FALSE(item->isEnabled());
    // The store and the handler file outlive the fixture's screen, so both are cleared for the
    // tests that follow.
    Store::User::setList({});
    QFile::remove(handlers);
}
