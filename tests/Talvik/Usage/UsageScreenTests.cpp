/*
 * Drives the usage screen from opening to logout against a loopback server that answers two
 * requests: the contacts, and then the usage of the tablet user picked from them.
 * UsageScreenFixture pins the server port, session, time zone, locale and clock, stores a first
 * contact list and builds the navigation stack. Two suites mix it in: UsageScreen checks states,
 * requests and navigation, and UsageScreenshots saves pictures of each look per font scale. A test
 * sets the server's replies before it triggers a load, waits until the screen has left its loading
 * state, and then compares state, cards and recorded requests.
 */
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Localization/Categories/Error.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScrollView.h"
#include "Shared/EnvConfig.h"
#include "Talvik/Contacts/GrandmaSelector.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageStoryboard.h"
#include "Talvik/Usage/UsageTableHeaderView.h"
#include "Talvik/Usage/UsageTableViewController.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"
#include "tests/support/Banners.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/NoAccount.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeZones.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
using State = UsageTableViewController::State;

namespace {

constexpr auto contactsPath = "/user/contacts_with_weather";
constexpr auto usagePath = "/grandma/get_usage";

// A contacts reply: tablet users (editable or not) and one relative.
QByteArray contactsOf(const QList<qint64> &editable, const QList<qint64> &notEditable = {})
{
    QStringList people;
    for (const qint64 id : editable)
        people << QStringLiteral(R"({"id":%1,"firstname":"Tablet %1","role":"grandma","editor":"1"})").arg(id);
    // Without the "editor" key the tablet user is not editable, and the screen does not ask for
    // that user's usage.
    for (const qint64 id : notEditable)
        people << QStringLiteral(R"({"id":%1,"firstname":"Tablet %1","role":"grandma"})").arg(id);
    // The relative is in every reply, so contactsOf({}) is still a list with one contact in it,
    // just none the screen can show usage for.
    people << QStringLiteral(R"({"id":2,"firstname":"Maren","role":"companion"})");
    return QStringLiteral(R"({"result":1000,"contacts":[%1]})").arg(people.join(QLatin1Char(','))).toUtf8();
}

// A usage reply that can be traced to its tablet user: the id stands in user_id and again in the
// first app's name, so usageOf(5) shows "Photos 5". One arg() call fills both places, since it
// replaces every %1.
QByteArray usageOf(qint64 id)
{
    // The totals are in seconds: 5400 is 1h 30m for the current month, and 3660 is 1h 1m for the
    // past one.
    return QStringLiteral(R"({"result":1000,"usage":{"user_id":%1,"total_current_usage":5400,"total_past_usage":3660,)"
                          R"("top_apps":[{"app_name":"Photos %1","seconds":5400},{"app_name":"Clock","seconds":60}],)"
                          R"("daily_usage":[{"day":"2026-12-02","clicks":150},{"day":"2026-11-05","clicks":12}]}})")
        .arg(id)
        .toUtf8();
}

// The usage screen against a loopback server, on 10 December 2026 in Berlin, with one editable tablet user
// stored from an earlier run.
class UsageScreenFixture {
protected:
    // Not a gtest hook itself: the SetUp of each suite calls it after its base class has been set
    // up, which lets one fixture serve two different bases.
    void setUp()
    {
        forgetTheAccount();
        EnvConfig::setLocalPortOverride(server.port());
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        // The month titles follow from these three settings: on 10 December in en_US the cards
        // read "December Usage" and "November Usage".
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 12, 10), QTime(12, 0), berlin));
        // Decoded from the same text the server sends, so the stored list and the contacts reply
        // agree on tablet user 1 unless a test changes the reply.
        Store::User::setList(
            JSONDecoder::apiDecoder()
                .decode<QList<UserPtr>>(
                    QJsonDocument::fromJson(contactsOf({1})).object().value(QStringLiteral("contacts")).toArray())
                .value());
        server.on(contactsPath, TestServer::Reply{200, contactsOf({1})});
        // Answers for whichever tablet user the request names, so a test with several users needs
        // no reply for each one.
        server.on(usagePath, [](const TestServer::Request &request) {
            return TestServer::Reply{200, usageOf(request.field("grandma_id").toLongLong())};
        });
    }
    void tearDown()
    {
        // The overrides are set through static calls and would outlive the fixture, so each one is
        // taken back here for the next test.
        TestBanners::drop();
        EnvConfig::setLocalPortOverride(0);
        APIEnvironment::setSessionTokenSource({});
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }

    // The account of the stored session, which the screen is opened for.
    static AccountRef loggedIn()
    {
        // ASSERT_TRUE cannot be used in a function that returns a value. A missing account is
        // therefore recorded as a failure, and the test goes on with an empty reference.
        Account *account = Account::current();
        EXPECT_TRUE(account);
        return account ? account->ref() : AccountRef();
    }
    // The screen's stack as the link opens it, with its Done button.
    std::shared_ptr<UsageNavigationController> makeStack()
    {
        auto stack = std::dynamic_pointer_cast<UsageNavigationController>(
            UsageStoryboard::storyboard()->instantiateInitialViewController());
        // Hands over the account before the stack is shown; the tests present or show it only
        // after this has returned.
        stack->viewWillPresent(loggedIn());
        return stack;
    }
    static UsageTableViewController *screenOf(const std::shared_ptr<UsageNavigationController> &stack)
    {
        // The pointer is borrowed from the stack and is null when another kind of screen is on
        // top. Callers keep the stack alive while they use it.
        return dynamic_cast<UsageTableViewController *>(stack->topViewController().get());
    }
    template <class Card>
    static Card *card(UsageTableViewController &screen, int index)
    {
        // Counts only children of the wanted type, because found++ is not reached when the cast
        // gives null. For index 1 the first match compares 0 and the second compares 1 and is
        // returned; with fewer matches the result is null.
        int found = 0;
        for (const auto &child : screen.children())
            if (auto *typed = dynamic_cast<Card *>(child.get()); typed && found++ == index)
                return typed;
        return nullptr;
    }
    // Error and empty count as settled too, so a test that waits for this still has to check which
    // state was reached.
    static bool settled(UsageTableViewController &screen) { return screen.state() != State::loading; }

    // Each test has its own server, so replies and recorded requests do not carry over from one
    // test to the next.
    TestServer server;
};

class UsageScreen : public UITest, public UsageScreenFixture {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        setUp();
    }
    void TearDown() override
    {
        // The base goes first, while the port, session and clock overrides still hold; they are
        // taken back after it.
        UITest::TearDown();
        tearDown();
    }
};

} // namespace

// Opening asks for the contacts first and only then for the usage of the tablet user the selector picks; the cards
// get the reply.
TEST_F(UsageScreen, OpensWithTheContactsThenTheUsage)
{
    // Has to exist before the stack is made, so that "usage_open" is among the recorded events.
    LoggedEvents events;
    // A plain controller to present the stack on, so that closing can be read from its
    // presentedViewController().
    const auto under = std::make_shared<UIViewController>();
    show(under);
    const auto stack = makeStack();
    under->present(stack, false);
    UsageTableViewController *screen = screenOf(stack);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->state(), State::loading);
    EXPECT_EQ(stack->topViewController()->navigationItem().leftBarButtonItem()->title(), "Done");
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));

    EXPECT_EQ(screen->state(), State::data);
    const auto requests = server.requests();
    // Exactly two: the tablet user stored in setUp() does not set off a usage request of its own
    // before the contacts are in.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, contactsPath);
    EXPECT_EQ(requests[1].path, usagePath);
    EXPECT_EQ(requests[1].field("grandma_id"), "1");
    // The selection is logged twice although only one usage request goes out.
    EXPECT_EQ(events.all(), QStringList({"usage_open", "usage_select_grandma", "usage_select_grandma"}));
    EXPECT_FALSE(screen->isRefreshing());

    // The month cards are told apart by their order among the children: index 0 is the current
    // month and index 1 the one before.
    auto *current = card<UsageMonthViewController>(*screen, 0);
    auto *last = card<UsageMonthViewController>(*screen, 1);
    auto *apps = card<UsageTopAppsViewController>(*screen, 0);
    ASSERT_TRUE(current && last && apps);
    EXPECT_EQ(current->monthlyUsageLabel->text(), "December Usage");
    EXPECT_EQ(current->totalUsageLabel->text(), "1h 30m");
    EXPECT_EQ(last->monthlyUsageLabel->text(), "November Usage");
    EXPECT_EQ(last->totalUsageLabel->text(), "1h 1m");
    EXPECT_EQ(apps->appNameLabels[0]->text(), "Photos 1");

    stack->topViewController()->navigationItem().leftBarButtonItem()->trigger();
    settle();
    EXPECT_EQ(under->presentedViewController(), nullptr) << "Done closes the whole stack";
}

// Every load ends in the data, the error look (with a retry that loads again) or the empty look; the refresh
// indicator always stops, and the cards never stay on their loading look.
TEST_F(UsageScreen, EveryLoadEndsInDataErrorOrEmpty)
{
    // In the error rows the contacts are good and only the usage reply is at fault. A reply can
    // carry result 1000 and still fail, by missing fields or by naming tablet user 9 when 1 was
    // asked for. In the last row the usage reply is there but must not be fetched.
    const struct {
        const char *name;
        QByteArray contacts;
        TestServer::Reply usage;
        State state;
    } cases[] = {
        {"refused", contactsOf({1}), {200, R"({"result":10002})"}, State::error},
        {"not authorized", contactsOf({1}), {200, R"({"result":1001})"}, State::error},
        {"not decodable", contactsOf({1}), {200, R"({"result":1000,"usage":{"user_id":1}})"}, State::error},
        {"another tablet user", contactsOf({1}), {200, usageOf(9)}, State::error},
        {"server error", contactsOf({1}), {500, "<html>proxy</html>", "text/html"}, State::error},
        {"no editable tablet user", contactsOf({}, {7}), {200, usageOf(7)}, State::empty},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.on(contactsPath, TestServer::Reply{200, c.contacts});
        server.on(usagePath, c.usage);
        // Drops the requests of the case before, so that the count below covers this opening
        // alone.
        server.clearRequests();
        const auto stack = makeStack();
        show(stack);
        UsageTableViewController *screen = screenOf(stack);
        ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));
        EXPECT_EQ(screen->state(), c.state);
        EXPECT_EQ(screen->errorView->isVisible(), c.state == State::error);
        // With nobody to ask for, the empty case ends after the contacts; an error case asks for
        // the usage once and does not repeat it unasked.
        EXPECT_EQ(server.requests(usagePath).size(), c.state == State::empty ? 0 : 1);
        EXPECT_FALSE(card<UsageMonthViewController>(*screen, 0)->isLoading());
        EXPECT_EQ(card<UsageTopAppsViewController>(*screen, 0)->firstLabel->text(), "1st") << "no placeholder";

        // Pulled again: the indicator stops whatever the outcome.
        screen->refresh();
        // Read before any waiting: if the indicator had never started, finding it stopped further
        // down would prove nothing.
        EXPECT_TRUE(screen->isRefreshing());
        ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));
        EXPECT_EQ(screen->state(), c.state);
        EXPECT_FALSE(screen->isRefreshing());

        // The empty look is left out here, as the retry belongs to the error look.
        if (c.state == State::error) {
            // The id has to be the one in the contacts, since a reply for another tablet user ends
            // in the error look again.
            server.on(usagePath, TestServer::Reply{200, usageOf(1)});
            screen->retryButton->click();
            ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }));
            EXPECT_FALSE(screen->errorView->isVisible());
        }
    }
}

// A contacts request that fails at opening closes this screen only, with the generic banner: a screen pushed onto
// another stays behind it, a stack of its own is dismissed. Failing on a refresh, it shows the error look, whose
// retry asks for the contacts again.
TEST_F(UsageScreen, FailedContactsCloseOnlyThisScreen)
{
    server.on(contactsPath, TestServer::Reply{500, "", "text/plain"});
    for (const bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "pushed" : "own stack");
        // A banner left from the first pass would satisfy the wait below at once.
        TestBanners::drop();
        const auto under = std::make_shared<UIViewController>();
        const auto navigation = std::make_shared<UINavigationController>(under);
        show(navigation);
        // Declared outside the branch so that a stack of its own lives through the checks; it
        // stays null for the pushed screen.
        std::shared_ptr<UsageNavigationController> stack;
        if (pushed) {
            // Pushed alone, the screen has no UsageNavigationController around it to pass the
            // account on, so it receives the account directly.
            const auto pushedScreen = UsageStoryboard::instance<UsageTableViewController>();
            pushedScreen->receive(loggedIn());
            navigation->pushViewController(pushedScreen, false);
            ASSERT_TRUE(dynamic_cast<UsageTableViewController *>(navigation->topViewController().get()));
        } else {
            stack = makeStack();
            navigation->present(stack, false);
        }
        // Waits for the banner and not for a state, because the screen may already be closed by
        // then; settle() lets the closing finish.
        ASSERT_TRUE(waitUntil([&] { return !TestBanners::texts().isEmpty(); }));
        settle();
        EXPECT_EQ(TestBanners::texts(), QStringList{LocalizedString::Error::generic()});
        // This is the telling check for the pushed screen, and the next one for the stack of its
        // own: a presented stack never changes the top of the navigation below it.
        EXPECT_EQ(navigation->topViewController(), under);
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
        EXPECT_TRUE(navigation->view()->isVisible());
    }

    // The second half needs a first load that succeeds, so that the failure meets a screen that
    // already shows data.
    server.on(contactsPath, TestServer::Reply{200, contactsOf({1})});
    const auto stack = makeStack();
    show(stack);
    UsageTableViewController *screen = screenOf(stack);
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }));
    server.on(contactsPath, TestServer::Reply{500, "", "text/plain"});
    server.clearRequests();
    QTest::keyClick(screen->view(), Qt::Key_F5);
    // The key press must have put the screen back into loading by now: settled() also holds for
    // the old data, and the wait would end at once.
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));
    EXPECT_EQ(screen->state(), State::error);
    EXPECT_FALSE(screen->isRefreshing());
    EXPECT_EQ(server.requests(contactsPath).size(), 1) << "F5 asked for the contacts";
    // Without contacts there is no selection to ask for, so the usage is not requested.
    EXPECT_TRUE(server.requests(usagePath).isEmpty());
    server.on(contactsPath, TestServer::Reply{200, contactsOf({1})});
    screen->retryButton->click();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }));
    // Counted since the list was cleared: one request from F5 and one from the retry.
    EXPECT_EQ(server.requests(contactsPath).size(), 2) << "the retry asked for the contacts again";
}

// Another tablet user chosen while the first one's usage is on its way: the first reply is dropped when it comes.
TEST_F(UsageScreen, SwitchingTabletUserDropsTheEarlierReply)
{
    server.on(contactsPath, TestServer::Reply{200, contactsOf({1, 5})});
    server.on(usagePath, [](const TestServer::Request &request) {
        const qint64 id = request.field("grandma_id").toLongLong();
        TestServer::Reply reply{200, usageOf(id)};
        // Only the reply for tablet user 1 is held back; the one for 5 goes out at once and
        // overtakes it.
        reply.held = id == 1;
        return reply;
    });
    const auto stack = makeStack();
    show(stack);
    UsageTableViewController *screen = screenOf(stack);
    // The switch must come after the first usage request has reached the server, or there would be
    // no earlier reply to drop.
    ASSERT_TRUE(server.waitForRequests(2)) << "the contacts, then the first tablet user's usage";
    GrandmaSelector *selector = screen->usageHeaderView->grandmaSelector;
    ASSERT_EQ(selector->options().size(), 2u);
    // The second option is tablet user 5, in the order of the contacts. Its action is run
    // directly, without opening a menu.
    selector->createAction(selector->options()[1])->run();
    // The reply for 1 is still held, so the data can only be that of 5.
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }));
    EXPECT_EQ(screen->usage()->userID, 5);
    // The choice is also stored as the last selected tablet user.
    EXPECT_EQ(Defaults::lastSelectedEditableGrandmaID(), 5);
    ASSERT_EQ(server.requests(usagePath).size(), 2);
    // The slow reply for the first tablet user comes now and changes nothing.
    NetworkLog log;
    server.release(usagePath);
    // The log is made only after the reply for 5 is in, so the one reply awaited here is the late
    // one. settle() then gives the screen the time to apply it, if it were going to.
    ASSERT_TRUE(log.waitForReplies(usagePath, 1));
    settle();
    EXPECT_EQ(screen->usage()->userID, 5);
    EXPECT_EQ(card<UsageTopAppsViewController>(*screen, 0)->appNameLabels[0]->text(), "Photos 5");
}

// At logout the screen goes, and nothing of the account that has gone is shown or applied.
TEST_F(UsageScreen, LogoutClosesTheScreen)
{
    TestServer::Reply slow{200, usageOf(1)};
    // Keeps the load unfinished, so that the logout falls between the usage request and its reply.
    slow.held = true;
    server.on(usagePath, slow);
    const auto under = std::make_shared<UIViewController>();
    show(under);
    const auto stack = makeStack();
    under->present(stack, false);
    ASSERT_TRUE(server.waitForRequests(2));
    NotificationCenterExt::post(NotificationNameExt::logout());
    settle();
    EXPECT_EQ(under->presentedViewController(), nullptr);
    // The held reply is let go only after the screen has been dismissed.
    server.release(usagePath);
}

namespace {

// The same fixture on the scaled base: the test parameter is the font scale, and it also ends up
// in the picture's name.
class UsageScreenshots : public ScaledUITest, public UsageScreenFixture {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        setUp();
    }
    void TearDown() override
    {
        ScaledUITest::TearDown();
        tearDown();
    }
    void save(const QString &state)
    {
        // At scale 1.0 the state "data" gives "usage-screen-data-1.0"; the fixed single decimal
        // keeps 2.0 from becoming "2".
        saveScreenshot(QStringLiteral("usage-screen-%1-%2").arg(state).arg(GetParam(), 0, 'f', 1));
    }
};

} // namespace

// The screen with data, loading, failed and with no tablet user to show; at 2.0 nothing is cut off.
TEST_P(UsageScreenshots, EveryLook)
{
    // One screen is taken through all looks in turn, so each step starts from the state the step
    // before has left.
    const auto stack = makeStack();
    show(stack);
    UsageTableViewController *screen = screenOf(stack);
    ASSERT_TRUE(waitUntil([&] { return screen->state() == State::data; }));
    save(QStringLiteral("data"));
    auto *header = screen->usageHeaderView;
    EXPECT_LE(header->titleLabel->sizeHint().width(), header->width()) << "the title wraps instead";
    auto *scroll = screen->scrollView();
    EXPECT_GE(scroll->contentSize().height(), card<UsageTopAppsViewController>(*screen, 0)->view()->height())
        << "the column scrolls to its end";
    scroll->setContentOffset(scroll->maximumContentOffset());
    save(QStringLiteral("data-end"));
    // Back to the top, so that the pictures that follow do not start from the scrolled position.
    scroll->setContentOffset(QPointF(0, 0));

    // Set directly and not by a load, so the picture does not depend on catching a reply on its
    // way.
    screen->setToLoading();
    save(QStringLiteral("loading"));

    server.on(usagePath, TestServer::Reply{200, R"({"result":10002})"});
    screen->reload();
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));
    save(QStringLiteral("error"));

    // The contacts still hold the relative, so this is the look for having no tablet user and not
    // for an empty reply.
    server.on(contactsPath, TestServer::Reply{200, contactsOf({})});
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }));
    EXPECT_EQ(screen->state(), State::empty);
    save(QStringLiteral("empty"));
}

// Five pictures for each scale, ten in all.
INSTANTIATE_TEST_SUITE_P(FontScales, UsageScreenshots, ::testing::Values(1.0, 2.0));
