/*
 * Drives the link router with real URLs against a test server and checks what each link causes:
 * feature hooks, notifications, a stored invitation, login requests and URLs handed to the
 * desktop. A shared fixture gathers these traces into one list of strings, so a table of links can
 * be compared with expected lists. Further tests pin the clock and choose the server's replies to
 * check when a login is announced, which of two logins stands, and what a refusal leaves behind.
 * The last ones check which links are logged and that tokens are masked there.
 */
#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Link/URLHandleable.h"
#include "Talvik/Feed/StorePost.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/ShellFixture.h"

#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Fixture for the routing tests. The recorded features and the notification observer both write
// into `effects`, so hooks and tab requests end up in one list in the order they happened, while
// logins, invitations and browser links are read from where they land.
class LinkRouter : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Every login succeeds with session "s" unless a test installs its own handler for this
        // path; route() waits for exactly that value.
        server.on(QStringLiteral("/session/from_token"), TestServer::Reply{200, loginReply(QStringLiteral("s"))});
        QuietFeatures::install(std::make_shared<RecordedFeatures>(effects));
        // The observer keeps the id optional in the text too: 7 gives "showTabTidewell 7", no id
        // gives the bare name, so the table can tell the two apart.
        observer = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::showTabTidewell(), [this](const std::optional<qint64> &id) {
                effects << (id ? QStringLiteral("showTabTidewell %1").arg(*id) : QStringLiteral("showTabTidewell"));
            });
    }
    void TearDown() override
    {
        // Tests pin the clock, and it is global, so it is given back here or later tests would run
        // on a stopped time.
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        // The observer's lambda holds `this`, and the notification centre outlives the fixture;
        // left registered, it would write into a destroyed object.
        Platform::NotificationCenter::defaultCenter().removeObserver(observer);
        ShellTest::TearDown();
    }
    // What routing the link did: the hooks it called, the notifications, the stored invitation, the login
    // requests and the links handed to the desktop. Waits until the expected effects are all there (a login request
    // takes a while); what the link left for the next turn of the event loop shows up too.
    QStringList route(const QString &link, bool nativeOpen, const QStringList &expected)
    {
        effects.clear();
        opened.urls.clear();
        server.clearRequests();
        router.handle(QUrl(link), nativeOpen);
        // The order here is part of the expectation: recorded effects first, then logins, then the
        // kept invitation, then browser links. A row that expects several kinds must list them in
        // this order, whatever order they happened in.
        const auto seen = [&] {
            QStringList all = effects;
            for (const auto &request : server.requests(QStringLiteral("/session/from_token")))
                all << "login " + request.field("token");
            if (const auto invite = Defaults::inviteToken())
                all << "keepInvite " + *invite;
            for (const QUrl &url : opened.urls)
                all << "browser " + url.toString();
            return all;
        };
        // The result is not checked on purpose of the comparison: after a timeout the caller's
        // EXPECT_EQ shows both lists. For a link that should do nothing, the empty list matches at
        // once, so the wait ends immediately.
        waitUntil([&] { return seen() == expected; }, 20s);
        // A login goes on after its request: its session is kept off the main thread. Kept after the next case has
        // signed out, it would sign that case in.
        if (std::any_of(expected.cbegin(), expected.cend(), [](const QString &e) { return e.startsWith("login "); })) {
            // "s" is the session of the reply set up in SetUp(), so this helper fits only tests
            // that keep that reply.
            EXPECT_TRUE(waitUntil([] { return Keychain::session() == QStringLiteral("s"); })) << qPrintable(link);
        }
        // One more turn of the event loop before the final reading, so that an unexpected late
        // effect still makes the comparison fail, above all for rows that expect nothing.
        QCoreApplication::processEvents();
        const QStringList all = seen();
        // The invitation lives in Defaults, not in the fixture's lists. Left there, the
        // "keepInvite I1" of one row would show up in the result of the next.
        Defaults::setInviteToken(std::nullopt);
        return all;
    }

    URLHandleable router;
    NetworkLog log;
    QStringList effects;
    Platform::NotificationCenter::ObserverToken observer;
};

} // namespace

TEST_F(LinkRouter, RoutesTable)
{
    // The https rows take their hosts from the current configuration rather than spelling them
    // out, so they follow the same hosts as the router.
    const UniversalLinkHosts &hosts = UniversalLinkHosts::current();
    const auto https = [](const QString &host, const QString &rest) { return "https://" + host + rest; };
    struct Case {
        QString link;
        bool nativeOpen;
        bool loggedIn;
        QStringList effects;
    };
    // Each row gives the link, whether native-open links are allowed, whether a session exists,
    // and the expected effects. The same link appears twice where a flag decides: an invitation is
    // kept while logged out but checked at once while logged in, and "nativeopen/settings" opens
    // only with the flag. The https native-open host opens its screen even with the flag false.
    // For games the player comes before the room in the effect, so room=R&player=P gives "game
    // chess P R".
    const QList<Case> cases = {
        {"lorvane://autoauth/login?token=T1", false, false, {"login T1"}},
        {"lorvane://autoauth/login", true, false, {}},
        {"lorvane://autoauth/invite?token=I1", false, false, {"keepInvite I1"}},
        {"lorvane://autoauth/invite?token=I1", false, true, {"checkInvite I1"}},
        {"lorvane://autoauth/other?token=T1", true, false, {}},
        {"lorvane://auth/success/T2", false, false, {"login T2"}},
        {"lorvane://auth/success", false, false, {}},
        {"lorvane://auth/failure/T2", false, false, {}},
        {"lorvane://nativeopen/settings", true, false, {"present Settings"}},
        {"lorvane://nativeopen/settings", false, false, {}},
        {"lorvane://nativeopen/", true, false, {}},
        {"lorvane://nativeopen/contact/7", true, true, {"present ContactDetail 7"}},
        {"lorvane://nativeopen/contact/abc", true, true, {}},
        {"lorvane://nativeopen/post/42", true, true, {"present PostDetail 42"}},
        {"lorvane://nativeopen/post/43", true, true, {}},
        {"lorvane://nativeopen/tidewell/7", true, true, {"showTabTidewell 7"}},
        {"lorvane://nativeopen/tidewell", true, true, {"showTabTidewell"}},
        {"lorvane://nativeopen/invite", true, true, {"present Invite"}},
        {"lorvane://nativeopen/profile", true, true, {"present Profile"}},
        {"lorvane://nativeopen/usage", true, true, {"present Usage"}},
        {"lorvane://nativeopen/integrations/facebook", true, true, {"present Settings facebook"}},
        {"lorvane://nativeopen/integrations", true, true, {"present Settings"}},
        {"lorvane://nativeopen/nowhere", true, true, {}},
        {"lorvane://unknown/x", true, true, {}},
        {"mailto://someone/x", true, true, {}},
        {https(hosts.login, "/a/T3"), false, false, {"login T3"}},
        {https(hosts.login, "/m/T4"), false, false, {"login T4"}},
        {https(hosts.login, "/x/T3"), false, false, {}},
        {https(hosts.login, "/a"), false, false, {}},
        {https(hosts.invite, "/anything/I2"), false, false, {"keepInvite I2"}},
        {https(hosts.invite, "/I2"), false, false, {}},
        {https(hosts.videochat, "/answer/V1"), false, true, {"videochat V1"}},
        {https(hosts.videochat, "/join/V1"), false, true, {}},
        {https(hosts.shortLink, "/v/V2"), false, true, {"videochat V2"}},
        {https(hosts.shortLink, "/i/I3"), false, true, {"checkInvite I3"}},
        {https(hosts.shortLink, "/v"), false, true, {}},
        {https(hosts.shortLink, "/"), false, true, {}},
        {https(hosts.connect, "/c/C1"), false, true, {"browser " + https(hosts.connect, "/c/C1")}},
        {https(hosts.nativeOpen, "/usage"), false, true, {"present Usage"}},
        {https(hosts.games, "/play/chess?room=R&player=P"), false, true, {"game chess P R"}},
        {https(hosts.games, "/play/chess?room=R"), false, true, {}},
        {https(hosts.games, "/join/chess?room=R&player=P"), false, true, {}},
        {https(QStringLiteral("elsewhere.example"), "/a/T"), false, false, {}},
    };
    // Needed by the "integrations/facebook" row; with the setting off the same link opens nothing,
    // which the end of this test checks.
    Defaults::setFacebookIntegrationEnabled(true);
    Post stored;
    stored.id = 42;
    stored.summary = QStringLiteral("stored");
    stored.posted = QDateTime::currentDateTimeUtc();
    // Post 42 is the one recent post, so "post/42" opens its detail while "post/43", well formed
    // but not stored, opens nothing.
    Store::Post::setRecentPosts({stored});
    for (const Case &c : cases) {
        // Set afresh for each row, because a login row leaves "s" behind in the keychain and the
        // following row may expect a logged-out app.
        Keychain::setSession(c.loggedIn ? std::optional<QString>(QStringLiteral("session")) : std::nullopt);
        EXPECT_EQ(route(c.link, c.nativeOpen, c.effects), c.effects) << c.link.toStdString();
    }

    // A connect link while the daily activity is on goes to that feature instead of the browser.
    Defaults::setTidewellEnabled(true);
    // The flag is switched on only after the table, whose connect row expects the browser for this
    // very link.
    EXPECT_EQ(route(https(hosts.connect, "/c/C1"), false, {"tidewell C1"}), QStringList({"tidewell C1"}));
    Defaults::setFacebookIntegrationEnabled(false);
    EXPECT_EQ(route("lorvane://nativeopen/integrations/facebook", true, {}), QStringList());
}

TEST_F(LinkRouter, LoginTokenLogsInOnlyWhileLoggedOutAndAppliesOnlyTheNewest)
{
    // The session repeats the token, "second" giving "session-second", so the stored value tells
    // which link won.
    server.on(QStringLiteral("/session/from_token"), [](const TestServer::Request &request) {
        return TestServer::Reply{200, loginReply("session-" + request.field("token"))};
    });
    record({NotificationNameExt::loginSuccess().name});

    // An empty stored token is no session.
    Keychain::setSession(QString());
    Store::User::setCurrent(nullptr);
    // With the clock pinned, the announcement's delay passes only when the test advances it.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    router.handle(QUrl("lorvane://auth/success/first"));
    router.handle(QUrl("lorvane://auth/success/second"));
    ASSERT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/session/from_token")).size() == 2; }));
    // The server having seen both requests does not mean that both answers are back, so the
    // replies are awaited separately.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), 2));
    // Stored, and the person set: the announcement waits for its delay.
    ASSERT_TRUE(
        waitUntil([&] { return Keychain::session() == QStringLiteral("session-second") && Store::User::current(); }));
    settle();
    // 999 ms and then 1 ms bracket the delay: nothing may be posted before 1000 ms, and the
    // announcement must be there at 1000 ms.
    Platform::DateFormatEnvironment::advance(999ms);
    EXPECT_TRUE(posted.isEmpty()) << "announced before its delay";
    Platform::DateFormatEnvironment::advance(1ms);
    EXPECT_EQ(Keychain::session(), QStringLiteral("session-second"));
    // Two accepted logins still give a single announcement.
    EXPECT_EQ(posted, QStringList({"loginSuccess"}));
    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->id(), 7);
    for (const auto &request : server.requests(QStringLiteral("/session/from_token")))
        EXPECT_TRUE(request.header("x-auth-session").startsWith(QStringLiteral("#d4_talvik_")));

    // Logged in: no request.
    server.clearRequests();
    // "session-second" is still stored, and that alone must keep this link from reaching the
    // server.
    router.handle(QUrl("lorvane://auth/success/third"));
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
}

// A login link works once. Handed in twice in a row (a double click in the mail program, or the desktop passing it on
// twice), the second must not spoil the first: the person ends up logged in, not refused.
TEST_F(LinkRouter, SameLoginLinkTwiceLogsInOnce)
{
    // Shared ownership, because the handler keeps its own copy of the pointer and stays installed
    // in the server after this scope's variable is gone.
    auto used = std::make_shared<QSet<QString>>();
    server.on(QStringLiteral("/session/from_token"), [used](const TestServer::Request &request) {
        const QString token = request.field("token");
        // Mimics a one-time token: the first request takes it, and a repeat with the same token
        // gets the refusal code 2202.
        if (used->contains(token))
            return TestServer::Reply{200, R"({"result":2202})"};
        used->insert(token);
        return TestServer::Reply{200, loginReply("session-" + token)};
    });
    record({NotificationNameExt::loginSuccess().name});

    Store::User::setCurrent(nullptr);
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    router.handle(QUrl("lorvane://autoauth/login?token=once"));
    router.handle(QUrl("lorvane://autoauth/login?token=once"));
    // One reply is enough to go on. The number of requests is not asserted, only the outcome: one
    // stored session and one announcement.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), 1));
    ASSERT_TRUE(
        waitUntil([&] { return Keychain::session() == QStringLiteral("session-once") && Store::User::current(); }));
    settle();
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_EQ(Keychain::session(), QStringLiteral("session-once"));
    EXPECT_EQ(posted, QStringList({"loginSuccess"}));
}

TEST_F(LinkRouter, RefusedLoginTokenStoresNothing)
{
    server.on(QStringLiteral("/session/from_token"), TestServer::Reply{200, R"({"result":2202})"});
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    router.handle(QUrl("lorvane://autoauth/login?token=bad"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), 1));
    settle();
    // Moves past the 1000 ms after which a successful login would be announced, so a late effect
    // of the refused one would have had its chance.
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_EQ(Keychain::session(), std::nullopt);
}

// Two login links close together are each answered: a refusal is told even when a newer link came after it, and of
// two logins the backend accepted the newer link's stands, whichever answer comes first.
TEST_F(LinkRouter, TwoLoginLinksAreEachAnsweredAndTheNewerLoginStands)
{
    // The four rows cross two questions: is the older link accepted, and does its answer come
    // last? The newer link is accepted in all of them, so its session is the expected end each
    // time.
    const struct {
        const char *name;
        bool olderAccepted;
        bool olderAnswersLast;
    } cases[] = {
        {"older refused, answered first", false, false},
        {"older refused, answered last", false, true},
        {"both accepted, the older answered first", true, false},
        {"both accepted, the older answered last", true, true},
    };
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    // Both counters run on across the rows because neither the log nor the server's request list
    // is cleared. In the third row the waits are for reply 5, then for at least 6 requests, then
    // for reply 6.
    int answered = 0;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        Keychain::setSession(std::nullopt);
        Store::User::setCurrent(nullptr);
        // The case is captured by value, since the handler stays installed after its loop pass.
        server.on(QStringLiteral("/session/from_token"), [c](const TestServer::Request &request) {
            const QString token = request.field("token");
            const bool older = token.startsWith(QStringLiteral("older"));
            TestServer::Reply reply{200, older && !c.olderAccepted ? QByteArray(R"({"result":2202})")
                                                                   : loginReply("session-" + token)};
            // Exactly one of the two replies is held. With olderAnswersLast true the older one is
            // held; with false, older == false is true for the newer one, so that is held instead.
            reply.held = older == c.olderAnswersLast;
            return reply;
        });
        CapturedOutput output;
        router.handle(QUrl(QStringLiteral("lorvane://auth/success/older%1").arg(n)));
        router.handle(QUrl(QStringLiteral("lorvane://auth/success/newer%1").arg(n)));
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), ++answered));
        // The first reply can be back before the other request has arrived. Releasing only once
        // both are in ensures there is a held reply to let go.
        ASSERT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/session/from_token")).size() >= 2 * n; }));
        server.release(QStringLiteral("/session/from_token"));
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/from_token"), ++answered));
        ASSERT_TRUE(waitUntil([&] { return Keychain::session() == QStringLiteral("session-newer%1").arg(n); }));
        settle();
        Platform::DateFormatEnvironment::advance(1s);
        // Checked again after the wait: when the older login is answered last, the newer session
        // is already stored before that answer, and only this second look shows that it was not
        // overwritten.
        EXPECT_EQ(Keychain::session(), QStringLiteral("session-newer%1").arg(n));
        // An equality, so it works both ways: the code must appear when the older link was refused
        // and must be absent when both were accepted.
        EXPECT_EQ(output.text().contains("2202"), !c.olderAccepted) << "the refusal is told";
    }
}

// Links of a scheme the app does not take are not its business: not even the line that tells of a link is written.
TEST_F(LinkRouter, OnlyTheAppsOwnSchemesAreToldOfInTheLog)
{
    for (const auto &[link, told] :
         std::initializer_list<std::pair<const char *, bool>>{{"mailto://someone/x", false},
                                                              {"ftp://login.example/a/T", false},
                                                              {"lorvane://unknown/x", true},
                                                              {"https://elsewhere.example/a/T", true}}) {
        // A new capture for each link, so that a line written for one is not counted for the next.
        // The last two links lead nowhere but have schemes the app takes, so they are still told
        // of.
        CapturedOutput output;
        router.handle(QUrl(QString::fromLatin1(link)), true);
        EXPECT_EQ(output.text().contains("Attempting to handle url: "), told) << link;
    }
}

TEST(LinkLog, TokensNeverReachTheLog)
{
    // The secret stands in each place a token can take here: the path, the query and, in the last
    // link, the fragment as well.
    for (const char *link : {"lorvane://auth/success/SECRET", "lorvane://autoauth/login?token=SECRET",
                             "https://login.lorvane.net/a/SECRET?x=SECRET#SECRET"}) {
        const QString shown = URLHandleable::maskedForLog(QUrl(QString::fromLatin1(link)));
        EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
        // The host must survive the masking, so the log line still says what kind of link came in.
        EXPECT_TRUE(shown.contains(QUrl(QString::fromLatin1(link)).host()));
    }
}
