#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/Model/Enum/Affiliate.h"
#include "Core/Model/Enum/UnitTemperature.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/Keychain.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Device/DeviceRegisterable.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Response/Device/DeviceRegisterResponse.h"
#include "Talvik/Response/EmptyResponse.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SlowKeychain.h"

#include "Shared/EnvConfig.h"
#include "tests/support/TestRequests.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

QByteArray registerReply(const QString &configJson, const QString &extra = {})
{
    return QStringLiteral(R"({"result":1000,"env":"dev","min_version":1,"support_phone":"+15550100",)"
                          R"("support_email":"help@example.org","config":%1%2})")
        .arg(configJson, extra)
        .toUtf8();
}

class Registration : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    }
    void TearDown() override
    {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        ShellTest::TearDown();
    }
    // What a registration's reply does: applied (stamped and configured), refused, or no request at all.
    enum class Outcome { applied, refused, none };
    // Registers and waits until the reply has been handled. An applied reply shows in the stamp; a refused one
    // shows nothing, so it gets a moment after its request arrived.
    void registerAndWait(bool force, Outcome outcome = Outcome::applied)
    {
        const qsizetype before = registrations();
        if (force && outcome == Outcome::applied)
            Defaults::setDeviceLastRegistered(std::nullopt);
        device.registerDevice(force);
        if (outcome == Outcome::applied) {
            EXPECT_TRUE(
                waitUntil([&] { return Defaults::deviceLastRegistered() == Platform::DateFormatEnvironment::now(); }));
        } else if (outcome == Outcome::refused) {
            EXPECT_TRUE(waitUntil([&] { return registrations() > before; }));
            EXPECT_TRUE(log.waitForReplies(QStringLiteral("/device/register"), registrations()));
            // The reply is taken in once the session has been read again off the main thread.
            EXPECT_TRUE(waitUntil([&] { return !device.isRegistering(); }));
            settle();
        } else {
            waitUntil([] { return false; }, 300ms);
        }
    }
    int registrations() const { return int(server.requests(QStringLiteral("/device/register")).size()); }

    DeviceRegisterable device;
    NetworkLog log;
};

} // namespace

TEST_F(Registration, RequestCarriesTheDeviceAndAuthenticatesAsUserOrDevice)
{
    Platform::DeviceInfo::setBatteryMonitoringEnabled(false);
    registerAndWait(true, Outcome::refused);
    Keychain::setSession(QStringLiteral("session-1"));
    registerAndWait(true, Outcome::refused);
    Keychain::setSession(std::nullopt);
    testRequests().request<EmptyResponse>(DeviceAPIConsumer().deviceApiProvider(),
                                          DeviceAPI::update(QStringLiteral("ab01"), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return server.requests(QStringLiteral("/device/update")).size() == 1; }));

    const auto sent = server.requests(QStringLiteral("/device/register"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].header("x-auth-session").startsWith(QStringLiteral("#d4_talvik_")));
    EXPECT_EQ(sent[1].header("x-auth-session"), QStringLiteral("session-1"));
    for (const char *key : {"client", "identifier", "version", "model", "os", "locale", "timezone"})
        EXPECT_FALSE(sent[0].field(QString::fromLatin1(key)).isEmpty()) << key;
    EXPECT_EQ(sent[0].field("client"), QStringLiteral("talvik"));
    // No carrier on a desktop, and no battery level while monitoring is off: the keys are left out, not empty.
    EXPECT_FALSE(sent[0].hasField("carrier"));
    EXPECT_FALSE(sent[0].hasField("battery_percent"));

    const auto update = server.requests(QStringLiteral("/device/update"));
    ASSERT_EQ(update.size(), 1);
    EXPECT_EQ(update[0].header("x-auth-session"), QString());
    EXPECT_EQ(update[0].field("push_apn"), QStringLiteral("ab01"));
    EXPECT_FALSE(update[0].hasField("push_apn_voip"));
}

// A keyring that takes three seconds for each read, as one that asks to be unlocked does: the session and the
// identifier a registration carries are read while the main thread goes on handling events, and the request carries
// them. The app keeps the keyring's items in memory, as here.
TEST_F(Registration, ASlowKeyringNeverHoldsUpTheMainThread)
{
    struct SlowKeychain : Platform::InMemoryKeychain {
        using InMemoryKeychain::set;
        Platform::Result<QByteArray, Platform::KeychainError> get(const QString &account) override
        {
            if (slow) {
                busy = true;
                std::this_thread::sleep_for(3s);
                busy = false;
            }
            return InMemoryKeychain::get(account);
        }
        std::atomic<bool> slow{false};
        std::atomic<bool> busy{false};
    };
    const auto keychain = std::make_shared<SlowKeychain>();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    keychain->set(QStringLiteral("net.lorvane.talvik:session"), "session-slow");
    keychain->set(QStringLiteral("net.lorvane.talvik:identifier"), "device-slow");
    keychain->slow = true;

    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    registerAndWait(true, Outcome::refused);
    gaps.print("device registration, a keyring that answers after 3 s");
    keychain->slow = false;
    Keychain::keepItemsInMemory(false);
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    const auto sent = server.requests(QStringLiteral("/device/register"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("x-auth-session"), QStringLiteral("session-slow"));
    EXPECT_EQ(sent[0].field("identifier"), QStringLiteral("device-slow"));
    EXPECT_FALSE(sent[0].field("vendor_id").isEmpty());
}

// The previous client's keyring taking five seconds to answer: its items are read while the main thread goes on
// handling events, and the registration goes out once they are known.
TEST_F(Registration, ASlowPreviousClientKeyringNeverHoldsUpTheMainThread)
{
    const auto legacy = std::make_shared<SlowKeychain>(QStringLiteral("Account"), 5s);
    Keychain::Migration::setLegacyKeychain([legacy](const QString &) { return legacy; });

    MainThreadGaps gaps([&] { return legacy->busy.load(); });
    device.registerForce(true);
    EXPECT_TRUE(waitUntil([&] { return registrations() == 1; }));
    gaps.print("the previous client's items, a keyring that answers after 5 s");
    Keychain::Migration::setLegacyKeychain(nullptr);
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
}

// The session a reply is checked against is read off the main thread too. Here the app no longer knows it when the
// reply comes (as after a keyring write that did not take) and the keyring takes three seconds to hand it over: the
// main thread goes on handling events meanwhile, and the reply, of the login still current, is applied.
TEST_F(Registration, ASlowKeyringNeverHoldsUpTheReply)
{
    const auto keychain = std::make_shared<SlowKeychain>(QStringLiteral(":session"), 3s);
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    Keychain::setSession(QStringLiteral("session-slow"));
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    server.on(QStringLiteral("/device/register"), [release](const TestServer::Request &) {
        release.wait();
        return TestServer::Reply{200, registerReply("{}")};
    });
    Defaults::setDeviceLastRegistered(std::nullopt);
    device.registerDevice(true);
    ASSERT_TRUE(waitUntil([&] { return registrations() == 1; }));
    // What this process knew of the keyring is forgotten while the reply is on its way.
    Keychain::keepItemsInMemory();
    released.set_value();

    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    EXPECT_TRUE(waitUntil([&] { return Defaults::deviceLastRegistered() == Platform::DateFormatEnvironment::now(); }));
    gaps.print("a registration's reply, a keyring that answers after 3 s");
    Keychain::keepItemsInMemory(false);
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    Keychain::setSession(std::nullopt);
}

TEST_F(Registration, ReplyDecodesOnlyWithItsRequiredFields)
{
    struct Case {
        const char *name;
        QByteArray body;
        bool decodes;
        int settings;
    };
    const Case cases[] = {
        {"full", registerReply(R"({"branding":"brel","usage-enable":"1"})", R"(,"paused_plan":"retail")"), true, 2},
        {"config missing", R"({"env":"dev","min_version":3,"support_phone":"1","support_email":"e"})", true, 0},
        {"config not texts", registerReply(R"({"usage-enable":1})"), true, 0},
        {"config not an object", registerReply(R"(["usage-enable"])"), true, 0},
        {"env missing", R"({"min_version":3,"support_phone":"1","support_email":"e"})", false, 0},
        {"min_version a text", R"({"env":"d","min_version":"3","support_phone":"1","support_email":"e"})", false, 0},
        {"support_email missing", R"({"env":"d","min_version":3,"support_phone":"1"})", false, 0},
    };
    for (const Case &c : cases) {
        const auto reply = JSONDecoder::apiDecoder().decode<DeviceRegisterResponse>(c.body);
        ASSERT_EQ(reply.isSuccess(), c.decodes) << c.name;
        if (reply) {
            EXPECT_EQ(reply.value().config.size(), c.settings) << c.name;
        }
    }
}

// What one successful registration leaves in the settings, by the server's config texts.
TEST_F(Registration, ReplySettingsTable)
{
    struct Case {
        const char *config;
        const char *extra;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"{}", "",
         [] {
             EXPECT_TRUE(Defaults::facebookIntegrationEnabled());
             EXPECT_TRUE(Defaults::postShareEnabled());
             EXPECT_FALSE(Defaults::tidewellEnabled());
             EXPECT_FALSE(Defaults::pausedSubscription());
             EXPECT_EQ(Defaults::pausedPlan(), std::nullopt);
             EXPECT_EQ(Defaults::affiliate(), std::nullopt);
             EXPECT_EQ(Defaults::supportEmail(), QStringLiteral("help@example.org"));
         }},
        {R"({"enable-tab-tidewell":"2","usage-enable":"-1","invites-enable":"0","service-paused":"1",
             "facebook-enable":"0","post-share-enable":"0"})",
         R"(,"paused_plan":"retail")",
         [] {
             EXPECT_TRUE(Defaults::tidewellEnabled());
             EXPECT_TRUE(Defaults::usageStatsEnabled());
             EXPECT_FALSE(Defaults::invitesEnabled());
             EXPECT_TRUE(Defaults::pausedSubscription());
             EXPECT_EQ(Defaults::pausedPlan(), QStringLiteral("retail"));
             EXPECT_FALSE(Defaults::facebookIntegrationEnabled());
             EXPECT_FALSE(Defaults::postShareEnabled());
         }},
        // Texts that are not whole numbers take the default.
        {R"({"usage-enable":"true","admin-dashboard-enable":"1.0","game-center-enable":" 1","facebook-enable":"yes"})",
         "",
         [] {
             EXPECT_FALSE(Defaults::usageStatsEnabled());
             EXPECT_FALSE(Defaults::adminDashboardEnabled());
             EXPECT_FALSE(Defaults::gameCenterEnabled());
             EXPECT_TRUE(Defaults::facebookIntegrationEnabled());
         }},
        {R"({"branding":"corvana","unit-temperature":"kelvin","pimbrel-base-url":"https://games.test",
             "pimbrel-game-chess-enable":"1","videocall-play-together-enabled":"1"})",
         "",
         [] {
             EXPECT_EQ(Defaults::affiliate(), Affiliate::corvana);
             EXPECT_EQ(Defaults::unitTemperature(), UnitTemperature::kelvin);
             EXPECT_EQ(Defaults::pimbrelURLConfig(), QStringLiteral("https://games.test"));
             EXPECT_TRUE(Defaults::pimbrelChessEnabled());
             EXPECT_TRUE(Defaults::videoCallPlayTogetherEnabled());
         }},
        // A reply without branding removes the stored edition.
        {R"({"unit-temperature":"rankine"})", "",
         [] {
             EXPECT_EQ(Defaults::affiliate(), std::nullopt);
             EXPECT_EQ(Defaults::get<QString>(Defaults::Key::unitTemperature), std::nullopt);
         }},
    };
    for (const Case &c : cases) {
        server.on(QStringLiteral("/device/register"),
                  TestServer::Reply{200, registerReply(QString::fromUtf8(c.config), QString::fromUtf8(c.extra))});
        registerAndWait(true);
        c.check();
    }
}

// A registration still under way when the person logs out (and perhaps someone logs in) speaks for a login that has
// ended: its late reply must not pause the next account, stamp the registration or stand in for the newer one.
TEST_F(Registration, AReplyForALoginThatEndedChangesNothing)
{
    const QByteArray paused = registerReply(R"({"service-paused":"1"})");
    for (const bool nextLogin : {false, true}) {
        SCOPED_TRACE(nextLogin);
        Defaults::setPausedSubscription(false);
        Defaults::setDeviceLastRegistered(std::nullopt);
        Keychain::setSession(QStringLiteral("session-a"));
        TestServer::Reply late{200, paused};
        late.held = true;
        server.on(QStringLiteral("/device/register"), late);
        const int before = registrations();
        device.registerDevice(true);
        ASSERT_TRUE(waitUntil([&] { return registrations() == before + 1; }));
        Keychain::setSession(nextLogin ? std::optional<QString>(QStringLiteral("session-b")) : std::nullopt);
        if (nextLogin) {
            server.on(QStringLiteral("/device/register"), TestServer::Reply{200, registerReply("{}")});
            registerAndWait(true);
        }
        server.release(QStringLiteral("/device/register"));
        // Every registration sent, the ended login's late one too, has been answered and handled.
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/device/register"), registrations()));
        settle();
        EXPECT_FALSE(Defaults::pausedSubscription()) << "the ended login's reply came last";
        EXPECT_EQ(Defaults::deviceLastRegistered(),
                  nextLogin ? std::optional<QDateTime>(Platform::DateFormatEnvironment::now()) : std::nullopt);
    }
    Keychain::setSession(std::nullopt);
}

// A registration still under way when its account ends goes with the account's requests: it holds back no later
// registration, which goes out when next asked for, and its reply is never taken in.
TEST_F(Registration, ARegistrationThatWentWithItsAccountHoldsNothingBack)
{
    Keychain::setSession(QStringLiteral("session-a"));
    Defaults::setPausedSubscription(false);
    Defaults::setDeviceLastRegistered(std::nullopt);
    ASSERT_TRUE(Account::current());
    TestServer::Reply never{200, registerReply(R"({"service-paused":"1"})")};
    never.held = true;
    server.on(QStringLiteral("/device/register"), never);
    device.registerDevice(true);
    ASSERT_TRUE(waitUntil([&] { return registrations() == 1; }));
    Account::end();
    EXPECT_FALSE(device.isRegistering());

    server.on(QStringLiteral("/device/register"), TestServer::Reply{200, registerReply("{}")});
    registerAndWait(false);
    EXPECT_EQ(registrations(), 2);
    server.release(QStringLiteral("/device/register"));
    settle();
    EXPECT_FALSE(Defaults::pausedSubscription());
    Keychain::setSession(std::nullopt);
}

TEST_F(Registration, LastRegisteredIsStampedOnlyBySuccess)
{
    server.on(QStringLiteral("/device/register"), TestServer::Reply{200, R"({"result":2301})"});
    registerAndWait(false, Outcome::refused);
    EXPECT_EQ(Defaults::deviceLastRegistered(), std::nullopt);
    Platform::DateFormatEnvironment::advance(60s);
    registerAndWait(false, Outcome::refused);
    EXPECT_EQ(registrations(), 2) << "a refused registration must not hold back the next one";

    server.on(QStringLiteral("/device/register"), TestServer::Reply{200, registerReply("{}")});
    registerAndWait(false);
    EXPECT_EQ(Defaults::deviceLastRegistered(), Platform::DateFormatEnvironment::now());
    Platform::DateFormatEnvironment::advance(1800s);
    registerAndWait(false, Outcome::none);
    EXPECT_EQ(registrations(), 3) << "within the hour";
    registerAndWait(true);
    EXPECT_EQ(registrations(), 4) << "forced";
    Platform::DateFormatEnvironment::advance(3601s);
    registerAndWait(false);
    EXPECT_EQ(registrations(), 5);

    // The forced registration at launch and the first activation's one right after send one request.
    Platform::DateFormatEnvironment::advance(7200s);
    device.registerDevice(true);
    device.registerDevice(false);
    EXPECT_TRUE(waitUntil([&] { return registrations() == 6; }));
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(registrations(), 6);
}

TEST_F(Registration, SuccessAnnouncesItselfAndOpensTheAutoAuthPageOnce)
{
    record({NotificationNameExt::toggleTabTidewell().name, NotificationNameExt::servicePausedUpdated().name,
            NotificationNameExt::gameCenterConfigReady().name, NotificationNameExt::affiliateChange().name});
    server.on(QStringLiteral("/device/register"), TestServer::Reply{200, registerReply(R"({"branding":"brel"})")});
    registerAndWait(true);
    EXPECT_EQ(posted,
              QStringList({"affiliateChange", "toggleTabTidewell", "servicePausedUpdated", "gameCenterConfigReady"}));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].path(), QStringLiteral("/fetch_v2"));
    EXPECT_TRUE(Defaults::hasLaunched());
    registerAndWait(true);
    EXPECT_EQ(opened.urls.size(), 1);

    // The test environment never opens it, but still counts as launched.
    Defaults::setHasLaunched(false);
    server.on(QStringLiteral("/device/register"),
              TestServer::Reply{200, registerReply("{}").replace("\"dev\"", "\"tpqa\"")});
    registerAndWait(true);
    EXPECT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(Defaults::hasLaunched());

    // A failed registration changes nothing and announces nothing.
    posted.clear();
    server.on(QStringLiteral("/device/register"), TestServer::Reply{500, "{}"});
    registerAndWait(true, Outcome::refused);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(Defaults::affiliate(), std::nullopt);
}

TEST_F(Registration, AutoAuthAddressAndMinimumVersion)
{
    const QUrl url = DeviceRegisterable::dovrekURL(QStringLiteral("#d4 tok"));
    EXPECT_EQ(url.path(), QStringLiteral("/fetch_v2"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("accept=login%2Cinvite&auth=%23d4%20tok&client=talvik"));

    struct Case {
        std::optional<qint64> minimum;
        std::optional<QString> build;
        bool satisfied;
    };
    const Case cases[] = {{58, QStringLiteral("57"), false},
                          {57, QStringLiteral("57"), true},
                          {58, QStringLiteral("1.2"), true},
                          {58, std::nullopt, true},
                          {std::nullopt, QStringLiteral("1"), true}};
    for (const Case &c : cases)
        EXPECT_EQ(DeviceRegisterable::satisfiesMinimumVersion(c.minimum, c.build), c.satisfied)
            << c.build.value_or("none").toStdString();
}

namespace {

// A previous client's items, as the keychain would hand them over.
class LegacyDevice : public DeviceRegisterable {
public:
    LegacyDevice()
    {
        identifier.value = QStringLiteral("old-device");
        identifier.unset = [this] { unsetItems << QStringLiteral("identifier"); };
        session.value = QStringLiteral("old-session");
        session.unset = [this] { unsetItems << QStringLiteral("session"); };
    }
    LegacyItems legacyItems() const override { return {&identifier, &session}; }

    Keychain::Migration identifier;
    Keychain::Migration session;
    QStringList unsetItems;
};

} // namespace

TEST_F(Registration, PreviousClientSessionIsSettledOnlyByAnAnswer)
{
    struct Case {
        const char *name;
        std::optional<TestServer::Reply> reply; // none: nobody answers
        bool loggedIn;
        bool settled;
    };
    const Case cases[] = {
        {"taken over", TestServer::Reply{200, loginReply(QStringLiteral("new-session"))}, true, true},
        {"refused", TestServer::Reply{200, R"({"result":1002})"}, false, true},
        {"no answer", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        Keychain::setSession(std::nullopt);
        Defaults::setHasUpgraded(false);
        Defaults::setHasLaunched(false);
        posted.clear();
        std::unique_ptr<TestServer> answering;
        if (c.reply) {
            answering = std::make_unique<TestServer>();
            answering->on(QStringLiteral("/session/from_upgrade"), *c.reply);
            EnvConfig::setLocalPortOverride(answering->port());
        } else {
            EnvConfig::setLocalPortOverride(TestServer::unusedPort());
        }
        record({NotificationNameExt::loginSuccess().name});
        NetworkLog upgrade;
        LegacyDevice device;
        device.registerForce(false);
        EXPECT_TRUE(upgrade.waitForReplies(QStringLiteral("/session/from_upgrade"), 1));
        // A settled offer ends on the main thread once the keychain is done with it, its mark set last; an unsettled
        // one ends as its reply is taken in.
        if (c.settled)
            waitUntil([] { return Defaults::hasUpgraded(); }, 30s);

        EXPECT_EQ(Keychain::session().has_value(), c.loggedIn) << c.name;
        EXPECT_EQ(posted.contains(QStringLiteral("loginSuccess")), c.loggedIn) << c.name;
        EXPECT_EQ(Defaults::hasUpgraded(), c.settled) << c.name;
        EXPECT_EQ(device.unsetItems, c.settled ? QStringList({"identifier", "session"}) : QStringList()) << c.name;
        if (answering) {
            const auto sent = answering->requests(QStringLiteral("/session/from_upgrade"));
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].field("old_session"), QStringLiteral("old-session"));
            EXPECT_EQ(sent[0].field("old_client"), QStringLiteral("porvath"));
            EXPECT_TRUE(answering->requests(QStringLiteral("/device/register")).isEmpty());
        }
    }
}
