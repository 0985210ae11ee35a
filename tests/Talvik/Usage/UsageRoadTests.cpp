/*
 * Walks through the usage screen against a running test backend: opened by a link, loaded,
 * switched to another tablet user, refused and retried, refreshed across a month's end, closed,
 * and opened again from the feed. It is one long test whose steps build on the state the step
 * before left, so their order matters. Helpers find the screen and its cards by type, and the
 * displayed figures are compared with an answer fetched from the backend for that purpose. The
 * clock starts a minute before December, so that a small advance changes the month.
 */
#include "Core/Extension/TimeIntervalExt.h"
#include "Core/Localization/Categories/Usage.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Link/URLHandleable.h"
#include "Talvik/Contacts/GrandmaSelector.h"
#include "Talvik/Feed/FeedStoryboard.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageStoryboard.h"
#include "Talvik/Usage/UsageTableHeaderView.h"
#include "Talvik/Usage/UsageTableViewController.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/NoAccount.h"
#include "tests/support/TimeZones.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace std::chrono_literals;
using Level = UsageCalendarDateCell::UsageLevel;
using State = UsageTableViewController::State;

namespace {

// The usage screens' stack that a link opened, in whichever window it came up.
UsageNavigationController *openedStack()
{
    // Follows each window from its root through everything presented on top of it and returns the
    // first match. The pointer does not keep the stack alive. Null means that no such stack is
    // open, which the test uses to check that Done has closed it.
    for (const auto &window : UIApplication::shared().windows())
        for (auto controller = window->rootViewController(); controller;
             controller = controller->presentedViewController())
            if (auto *stack = dynamic_cast<UsageNavigationController *>(controller.get()))
                return stack;
    return nullptr;
}

// Finds the index-th child of one type, counting from 0. The counter moves just when the cast
// succeeds, so children of other types do not use up an index. Among the month cards 0 is the
// current month and 1 the last.
template <class Card>
Card *card(UsageTableViewController &screen, int index)
{
    int found = 0;
    for (const auto &child : screen.children())
        if (auto *typed = dynamic_cast<Card *>(child.get()); typed && found++ == index)
            return typed;
    return nullptr;
}

// The cell has the same index as the state with the wanted date. Null means the date is not in the
// grid; expectShows checks for that before it reads the level.
UsageCalendarDateCell *cell(UsageMonthViewController &card, const QDate &date)
{
    const auto &states = card.calendarView->cellStates();
    for (int i = 0; i < states.size(); ++i)
        if (states[i] && states[i]->date == date)
            return qobject_cast<UsageCalendarDateCell *>(card.calendarView->cellAt(i));
    return nullptr;
}

class UsageRoad : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        forgetTheAccount();
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        // A minute before midnight on the last day of November, in the zone the backend shares.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 11, 30), QTime(23, 59), berlin));
    }
    void TearDown() override
    {
        // A test that stopped early at a failed ASSERT leaves the link's stack open. It is
        // dismissed before the base class tears down; after a full run there is nothing left to
        // close.
        if (auto *stack = openedStack())
            stack->dismiss(false);
        UITest::TearDown();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }

    // What the backend answers now for the tablet user.
    static QJsonObject usageOf(E2EBackend &backend, qint64 grandmaId)
    {
        // Asks the backend directly, past the app's own loader and screen, so that the expected
        // values do not come from the code under test.
        return backend
            .post(QStringLiteral("/grandma/get_usage"), {{"grandma_id", QString::number(grandmaId)}}, backend.session())
            .json.value(QStringLiteral("usage"))
            .toObject();
    }

    // The screen shows what the backend holds for the tablet user: both totals, the three app rows and the colour
    // of every day of the month on the current card.
    static void expectShows(UsageTableViewController &screen, const QJsonObject &usage)
    {
        // Call this once the screen is in the data state, as it reads usage() without a check. A
        // failed ASSERT in here leaves just this helper; the calling test goes on.
        auto *current = card<UsageMonthViewController>(screen, 0);
        auto *last = card<UsageMonthViewController>(screen, 1);
        auto *apps = card<UsageTopAppsViewController>(screen, 0);
        ASSERT_TRUE(current && last && apps);
        EXPECT_EQ(screen.usage()->userID, usage.value(QStringLiteral("user_id")).toInteger());
        EXPECT_EQ(current->totalUsageLabel->text(),
                  TimeIntervalExt::timeDescriptorShort(usage.value(QStringLiteral("total_current_usage")).toDouble()));
        EXPECT_EQ(last->totalUsageLabel->text(),
                  TimeIntervalExt::timeDescriptorShort(usage.value(QStringLiteral("total_past_usage")).toDouble()));
        const QJsonArray topApps = usage.value(QStringLiteral("top_apps")).toArray();
        // Reading past the end of a QJsonArray gives an empty text, whereas a row without an app
        // holds a space. The comparison therefore needs a tablet user with at least three apps.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(apps->appNameLabels[row]->text(),
                      topApps.at(row).toObject().value(QStringLiteral("app_name")).toString());
        // A later record for the same day replaces the earlier one, as on the card. A day that
        // does not parse lands under an invalid date, which the loop below never looks up.
        QHash<QDate, qint64> clicks;
        for (const QJsonValue &day : usage.value(QStringLiteral("daily_usage")).toArray())
            clicks.insert(QDate::fromString(day[QStringLiteral("day")].toString(), Qt::ISODate),
                          day[QStringLiteral("clicks")].toInteger());
        const QDate start = current->monthStart();
        const QDate today = Platform::DateFormatEnvironment::now().toTimeZone(berlin).date();
        // Starts at the first day the card itself reports and stops when the month changes, so it
        // fits months of any length.
        for (QDate day = start; day.month() == start.month(); day = day.addDays(1)) {
            UsageCalendarDateCell *shown = cell(*current, day);
            ASSERT_TRUE(shown) << qPrintable(day.toString());
            const qint64 n = clicks.value(day, 0);
            // Every day after today is expected as still to come, whatever its clicks, whereas the
            // card colours such a day if it has a record. The two agree as long as the backend
            // holds no clicks for later days.
            const Level expected = day > today ? Level::pastCurrentDay
                                   : n >= 100  ? Level::high
                                   : n >= 10   ? Level::moderate
                                               : Level::none;
            EXPECT_EQ(shown->usageLevel(), expected) << qPrintable(day.toString()) << " clicks " << n;
        }
    }
};

} // namespace

TEST_F(UsageRoad, Usage)
{
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    const qint64 second = backend.control(QStringLiteral("tablet_user"), {{"first", "Sigrid"}})
                              .value(QStringLiteral("user_id"))
                              .toInteger();
    // An id missing from the answer would turn into 0, so this catches a tablet user that was not
    // made before the later steps rely on it.
    ASSERT_GT(second, 0);
    // A plain screen in the main window, there to show that the link opens a window of its own and
    // does not take this one over.
    const auto home = std::make_shared<UIViewController>();
    show(home);

    // The link opens the screen in a window of its own, with Done; the contacts come first, then the usage.
    backend.control(QStringLiteral("clear_requests"));
    URLHandleable router;
    router.handle(QUrl(QStringLiteral("lorvane://nativeopen/usage")), true);
    UsageNavigationController *stack = openedStack();
    ASSERT_TRUE(stack);
    EXPECT_NE(stack->window(), home->window());
    // This pointer, like those to the selector and the cards below, is good just while the link's
    // stack is open.
    auto *screen = dynamic_cast<UsageTableViewController *>(stack->topViewController().get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), "Done");
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }, 20s));
    QStringList calls;
    for (const QJsonValue &request : backend.requests())
        calls << request[QStringLiteral("path")].toString();
    // The requests were cleared right before the link was opened, so the login is not among them
    // and the list has to match exactly, order included.
    EXPECT_EQ(calls, QStringList({"/user/contacts_with_weather", "/grandma/get_usage"}))
        << qPrintable(calls.join(QStringLiteral(", ")));
    GrandmaSelector *selector = screen->usageHeaderView->grandmaSelector;
    ASSERT_EQ(selector->options().size(), 2u) << "the demo tablet user and the one made editable";
    expectShows(*screen, usageOf(backend, DevBackend::Demo::tabletUserId));
    // The three apps with icons show the backend's drawings once they are in.
    auto *apps = card<UsageTopAppsViewController>(*screen, 0);
    for (int row = 0; row < 3; ++row) {
        ActivityIndicatedImageView *icon = apps->appImageViews[row];
        // The default icon is an image too, so a picture alone proves little. The key shows that
        // the row has one of its own to load, and the stopped indicator that loading is over.
        EXPECT_TRUE(icon->mediaKey().has_value()) << row;
        ASSERT_TRUE(waitUntil([&] { return !icon->activityIndicator()->isAnimating() && !icon->image().isNull(); }));
    }
    screen->scrollView()->setContentOffset(screen->scrollView()->maximumContentOffset());
    TestScreenshots::save(QStringLiteral("usage-road-apps"));
    screen->scrollView()->setContentOffset(QPointF(0, 0));

    // Switching while the first tablet user's usage is held back: that reply is dropped when it comes.
    NetworkLog log;
    // Counts the usage requests since the last clearing. Earlier loads are among them, so the
    // steps below work with the difference from the count taken before the switch.
    const auto usageAsked = [&] {
        qsizetype count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == QStringLiteral("/grandma/get_usage") ? 1 : 0;
        return count;
    };
    const qsizetype asked = usageAsked();
    // Has to come before the switch, because it catches the next usage request to arrive.
    backend.holdNext(QStringLiteral("/grandma/get_usage"));
    selector->createAction(selector->options()[0])->run();
    EXPECT_EQ(screen->state(), State::loading);
    // Waits until the first user's request has reached the backend. If the second user were chosen
    // sooner, the wrong request might be held back.
    ASSERT_TRUE(waitUntil([&] { return usageAsked() > asked; }, 20s)) << "the first user's usage is on its way";
    selector->createAction(selector->options()[1])->run();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }, 20s));
    EXPECT_EQ(screen->usage()->userID, second);
    // The held-back reply comes and is dropped.
    backend.release(QStringLiteral("/grandma/get_usage"));
    ASSERT_TRUE(
        waitUntil([&] { return log.replies(QStringLiteral("/grandma/get_usage")) >= usageAsked() - asked; }, 20s));
    settle();
    expectShows(*screen, usageOf(backend, second));

    // A refusal shows the error look; the retry brings the data back.
    backend.failNext(QStringLiteral("/grandma/get_usage"), 1, 200, 10002);
    screen->refresh();
    // Waits for the end of loading and not for the error itself, so that an unexpected success
    // fails at the next line instead of running into the time limit. It relies on refresh()
    // entering the loading state before it returns, as the later waits for data do.
    ASSERT_TRUE(waitUntil([&] { return screen->state() != State::loading; }, 20s));
    EXPECT_EQ(screen->state(), State::error);
    EXPECT_TRUE(screen->errorView->isVisible());
    EXPECT_FALSE(screen->isRefreshing());
    screen->retryButton->click();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }, 20s));

    // Across midnight at the month's end, a refresh moves title, grid and totals on together.
    auto *current = card<UsageMonthViewController>(*screen, 0);
    auto *last = card<UsageMonthViewController>(*screen, 1);
    EXPECT_EQ(current->monthlyUsageLabel->text(), "November Usage");
    // 23:59 on 30 November becomes 00:01 on 1 December. The cards move on with the refresh that
    // follows, not with the clock alone.
    Platform::DateFormatEnvironment::advance(2min);
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }, 20s));
    EXPECT_EQ(current->monthlyUsageLabel->text(), "December Usage");
    EXPECT_EQ(current->configParameters()->startDate, QDate(2026, 12, 1));
    EXPECT_EQ(current->configParameters()->endDate, QDate(2026, 12, 31));
    // The second card moves along by a month, so November's title passes from the first card to
    // the second.
    EXPECT_EQ(last->monthlyUsageLabel->text(), "November Usage");
    EXPECT_EQ(last->monthStart(), QDate(2026, 11, 1));
    // At 00:01 on 1 December just that one day goes by its clicks; 2 to 31 December are expected
    // as still to come.
    expectShows(*screen, usageOf(backend, second));

    // Done closes the window's stack.
    screen->navigationItem().leftBarButtonItem()->trigger();
    settle();
    // The link's stack is gone, so the pointers into it are not used from here on.
    EXPECT_EQ(openedStack(), nullptr);

    // The feed's usage button, for the demo relative who edits a tablet user, opens the same screen, pushed.
    Defaults::setUsageStatsEnabled(true);
    // The switch is set before the feed is made, so that the feed finds it on when it puts its bar
    // buttons together.
    const auto feed = FeedStoryboard::storyboard()->instantiate<FeedTableViewController>();
    const auto navigation = std::make_shared<UINavigationController>(feed);
    show(navigation);
    auto items = feed->navigationItem().leftBarButtonItems();
    // The usage button comes first and one other item stays beside it; that other one is what
    // remains at the end.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.front()->customView()->accessibleName(), LocalizedString::Usage::title());
    items.front()->trigger();
    auto *pushed = dynamic_cast<UsageTableViewController *>(navigation->topViewController().get());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->navigationItem().leftBarButtonItem(), nullptr) << "no Done when pushed";
    ASSERT_TRUE(waitUntil([&] { return pushed->state() == State::data; }, 20s));

    // Without the server's switch there is no usage button.
    navigation->popViewController(false);
    Defaults::setUsageStatsEnabled(false);
    // The buttons are put together again by hand after the switch is turned off, and the list is
    // fetched anew because the earlier one is a copy.
    feed->showTopLeftBarButton();
    items = feed->navigationItem().leftBarButtonItems();
    EXPECT_EQ(items.size(), 1u);
}
