/*
 * Checks how settings are read, written and announced: what comes back when nothing or unusable
 * text is stored, which writes post notifications, and what a registration reply and changing
 * feedback delays leave behind. The tests share the standard UserDefaults and the default
 * NotificationCenter, so the fixture empties the store first and then collects the posted names in
 * order. Where a date is computed, the test pins the clock to one fixed noon before the call,
 * which lets expected dates be compared exactly. Teardown removes the observers and lifts the pin.
 */
#include "Core/Localization/SupportPhone.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Shared/EnvConfig.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <limits>

namespace {

// The instant is given in UTC, so the time zone of the machine running the tests has no part in
// the results.
QDateTime now()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys are removed straight from the store rather than through Defaults::clear(), which
        // keeps some of them, such as the launched flag.
        for (const QString &key : Platform::UserDefaults::standard().keys())
            Platform::UserDefaults::standard().remove(key);
        for (const auto *name : {&NotificationNameExt::affiliateChange(), &NotificationNameExt::toggleTabTidewell()})
            tokens.push_back(Platform::NotificationCenter::defaultCenter().addObserver(
                name->name, [this](const Platform::Notification &n) { posted << n.name.rawValue; }));
    }
    void TearDown() override
    {
        // The callbacks capture the fixture by pointer, so they must be unregistered before it is
        // destroyed.
        for (const auto &token : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(token);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    }

    std::vector<Platform::NotificationCenter::ObserverToken> tokens;
    // Raw names in the order they were posted; repeats are kept, so tests can check both order and
    // count.
    QStringList posted;
};

TEST_F(DefaultsTest, EmptyStoreReadsTheAbsentValues)
{
    // Adding or removing a settings key changes this number.
    EXPECT_EQ(Defaults::allCases().size(), 37);
    EXPECT_FALSE(Defaults::adminDashboardEnabled() || Defaults::hasLaunched() || Defaults::tidewellEnabled()
                 || Defaults::pausedSubscription() || Defaults::gameCenterEnabled());
    EXPECT_TRUE(Defaults::postShareEnabled());
    EXPECT_EQ(Defaults::unitTemperature(), UnitTemperature::fahrenheit);
    EXPECT_EQ(Defaults::affiliate(), std::nullopt);
    EXPECT_EQ(Defaults::branding(), std::nullopt);
    EXPECT_EQ(Defaults::pimbrelURLConfig(), EnvConfig::baseUrlPimbrel());
    // With false the call gives the number as stored, or the fallback when none is stored; with
    // true it gives the form meant for display.
    EXPECT_EQ(Defaults::supportPhone(false), Defaults::fallbackSupportPhone());
    EXPECT_FALSE(Defaults::supportPhone(true).isEmpty());
    Defaults::setSupportPhone(QStringLiteral("+41446681800"));
    EXPECT_EQ(LocalizedString::supportPhone(), Defaults::supportPhone(true));
    // A stored number that does not parse shows the fallback number instead.
    Defaults::setSupportPhone(QStringLiteral("not a number"));
    EXPECT_EQ(Defaults::supportPhone(false), QStringLiteral("not a number"));
    // Taken while the unusable text is stored, then compared with the result after removal: both
    // must be the displayed fallback.
    const QString shown = Defaults::supportPhone(true);
    Defaults::setSupportPhone(std::nullopt);
    EXPECT_EQ(shown, Defaults::supportPhone(true));
    EXPECT_EQ(Defaults::locallyAvailableGames(), QString());
    // The stored name of a key can differ from its enumerator, so renaming an enumerator must not
    // change the text under which existing values are found.
    EXPECT_EQ(Defaults::keyFromRawValue("family_resources_enabled"), Defaults::Key::helpfulResourcesEnabled);

    // A value of another type reads as absent instead of being converted, and a missing key is
    // accepted for reading as well as for writing.
    Defaults::set(Defaults::Value(QStringLiteral("text")), QStringLiteral("k"));
    EXPECT_EQ(Defaults::get<qint64>(QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(Defaults::get<QString>(std::optional<QString>()), std::nullopt);
    Defaults::set(Defaults::Value(true), std::optional<QString>());
    // Text that names no known enumerator acts as if nothing were stored: the unit falls back to
    // fahrenheit and the branding is absent.
    Defaults::set(Defaults::Value(QStringLiteral("mars")), Defaults::Key::unitTemperature);
    Defaults::set(Defaults::Value(QStringLiteral("acme")), Defaults::Key::branding);
    EXPECT_EQ(Defaults::unitTemperature(), UnitTemperature::fahrenheit);
    EXPECT_EQ(Defaults::branding(), std::nullopt);
}

TEST_F(DefaultsTest, NotificationsAndTheRegistrationTimestamp)
{
    // The affiliate posts only when its value changes, so clearing an empty one and setting vesk a
    // second time are silent. The Tidewell switch posts on each write, even of the same value.
    // That makes four names from six calls.
    Defaults::setAffiliate(std::nullopt);
    Defaults::setAffiliate(Affiliate::vesk);
    Defaults::setAffiliate(Affiliate::vesk);
    Defaults::setTidewellEnabled(true);
    Defaults::setTidewellEnabled(true);
    Defaults::setAffiliate(std::nullopt);
    EXPECT_EQ(posted, QStringList({"affiliateChange", "toggleTabTidewell", "toggleTabTidewell", "affiliateChange"}));
    EXPECT_EQ(Defaults::get<QString>(Defaults::Key::branding), std::nullopt);
}

// What a successful device registration leaves in the settings, by config text.
TEST_F(DefaultsTest, RegistrationReplyIsWrittenAsATable)
{
    // One reply's config and the checks that run right after it is applied.
    struct Case {
        QHash<QString, QString> config;
        std::function<void()> check;
    };
    // The rows share one store and run in order, so a later row also proves that values left by an
    // earlier one are replaced or removed.
    const Case cases[] = {
        {{},
         [] {
             // Flags missing from the config do not share one default: the dashboard is off, while
             // Facebook and post sharing are on.
             EXPECT_FALSE(Defaults::adminDashboardEnabled());
             EXPECT_TRUE(Defaults::facebookIntegrationEnabled());
             EXPECT_TRUE(Defaults::postShareEnabled());
             EXPECT_EQ(Defaults::affiliate(), std::nullopt);
             // The raw reads show that no default text is written for these keys; the fallback is
             // supplied when the setting is read.
             EXPECT_EQ(Defaults::get<QString>(Defaults::Key::unitTemperature), std::nullopt);
             EXPECT_EQ(Defaults::get<QString>(Defaults::Key::supportPhone), std::nullopt);
             EXPECT_EQ(Defaults::feedbackFirstTime(), std::nullopt);
             EXPECT_EQ(Defaults::feedbackShowDate(), std::nullopt);
         }},
        {{{"admin-dashboard-enable", "2"},
          {"facebook-enable", "0"},
          {"post-share-enable", "yes"},
          {"usage-enable", "-1"},
          {"invites-enable", "1.5"},
          {"service-paused", "1"},
          {"feedback-prompt-delay-1", "30"},
          {"feedback-prompt-delay-2", " 60"}},
         [] {
             // The text 30 is taken as minutes and puts the prompt 1800 seconds ahead; the leading
             // space in the second delay makes it count as absent.
             EXPECT_EQ(Defaults::feedbackFirstTime(), 30);
             EXPECT_EQ(Defaults::feedbackSubsequentTime(), std::nullopt);
             EXPECT_EQ(Defaults::feedbackShowDate(), now().addSecs(30 * 60));
             // Flags are read as whole numbers and any tested number but zero means on, so 2 and
             // -1 switch on. Text that is no whole number leaves post sharing on and invites off.
             EXPECT_TRUE(Defaults::adminDashboardEnabled());
             EXPECT_FALSE(Defaults::facebookIntegrationEnabled());
             EXPECT_TRUE(Defaults::postShareEnabled());
             EXPECT_TRUE(Defaults::usageStatsEnabled());
             EXPECT_FALSE(Defaults::invitesEnabled());
             EXPECT_TRUE(Defaults::pausedSubscription());
         }},
        {{{"branding", "corvana"},
          {"unit-temperature", "celsius"},
          {"pimbrel-base-url", "https://games.test"},
          {"pimbrel-game-chess-enable", "1"},
          {"pimbrel-game-yahtzy-enable", "1"},
          {"enable-tab-tidewell", "1"}},
         [] {
             EXPECT_EQ(Defaults::affiliate(), Affiliate::corvana);
             EXPECT_EQ(Defaults::unitTemperature(), UnitTemperature::celsius);
             EXPECT_EQ(Defaults::pimbrelURLConfig(), "https://games.test");
             // The names come from the middle of the config keys. QHash has no fixed iteration
             // order, so the list must not depend on it.
             EXPECT_EQ(Defaults::locallyAvailableGames(), "chess,yahtzy");
             EXPECT_TRUE(Defaults::tidewellEnabled());
             // The first delay went away: no prompt is pending.
             EXPECT_EQ(Defaults::feedbackFirstTime(), std::nullopt);
             EXPECT_EQ(Defaults::feedbackShowDate(), std::nullopt);
         }},
        {{{"branding", "acme"}, {"unit-temperature", "rankine"}},
         [] {
             // The row before stored corvana and celsius; names that are not recognised remove
             // them instead of leaving the old values in force.
             EXPECT_EQ(Defaults::get<QString>(Defaults::Key::branding), std::nullopt);
             EXPECT_EQ(Defaults::get<QString>(Defaults::Key::unitTemperature), std::nullopt);
         }},
    };
    Platform::DateFormatEnvironment::setNow(now());
    for (const Case &c : cases) {
        Defaults::apply({c.config, QStringLiteral("help@example.org"), std::nullopt, std::nullopt});
        c.check();
    }
    EXPECT_EQ(Defaults::supportEmail(), "help@example.org");
    // Each of the four replies writes the Tidewell switch and so posts. The affiliate changes
    // twice: to corvana in the third row and back to none in the fourth.
    EXPECT_EQ(posted.count("toggleTabTidewell"), 4);
    EXPECT_EQ(posted.count("affiliateChange"), 2);
}

// The prompt date as the server's delays change, in the first phase and after the first prompt was answered.
TEST_F(DefaultsTest, FeedbackDelaysMoveThePromptDate)
{
    using Minutes = std::optional<qint64>;
    using Seconds = std::optional<qint64>;
    // Delays are in minutes, while showIn and expected are seconds counted from the pinned now; an
    // empty showIn or expected means no prompt date.
    struct Case {
        const char *name;
        Minutes storedFirst, storedNext;
        bool completedFirst;
        Seconds showIn;
        Minutes first, next;
        Seconds expected;
    };
    // Only the delay of the current phase moves the date, and only a shrinking one moves an
    // existing date, by the difference. From 30 to 25 minutes takes 300 seconds off the 600 left;
    // from 60 to 30 takes 1800 off and lands 1200 in the past. With 30 seconds left the date
    // stays.
    const Case cases[] = {
        {"first delay arrives", {}, {}, false, {}, 30, {}, 30 * 60},
        {"first delay removed", 30, {}, false, 600, {}, {}, {}},
        {"same delays again", 30, 60, false, 600, 30, 60, 600},
        {"shrinks by less than is left", 30, {}, false, 600, 25, {}, 300},
        {"shrinks by more than is left", 60, {}, false, 600, 30, {}, -20 * 60},
        {"under a minute ahead", 30, {}, false, 30, 25, {}, 30},
        {"grows", 30, {}, false, 600, 60, {}, 600},
        {"next delay changes in the first phase", 30, 60, false, 600, 30, 5, 600},
        {"first delay changes later", 30, 60, true, 600, 5, 60, 600},
        {"next delay shrinks later", 30, 60, true, 600, 30, 55, 300},
        {"next delay arrives later", 30, {}, true, {}, 30, 60, 3600},
    };
    Platform::DateFormatEnvironment::setNow(now());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all four stored values itself, so rows do not depend on each other. This
        // has to happen before the call, which compares the stored delays with the new ones.
        Defaults::setFeedbackFirstTime(c.storedFirst);
        Defaults::setFeedbackSubsequentTime(c.storedNext);
        Defaults::setFeedbackDidCompleteFirstTime(c.completedFirst);
        Defaults::setFeedbackShowDate(c.showIn ? std::optional<QDateTime>(now().addSecs(*c.showIn)) : std::nullopt);
        FeedbackUtil::determineResetDate(c.first, c.next);
        EXPECT_EQ(Defaults::feedbackFirstTime(), c.first);
        EXPECT_EQ(Defaults::feedbackSubsequentTime(), c.next);
        EXPECT_EQ(Defaults::feedbackShowDate(),
                  c.expected ? std::optional<QDateTime>(now().addSecs(*c.expected)) : std::nullopt);
    }

    // A delay below zero or beyond ten years is no schedule: it counts as absent, in either phase.
    constexpr qint64 tenYears = qint64(10) * 366 * 24 * 60;
    // A delay as sent and what should be stored of it. Both ends count as valid: 0 makes the
    // prompt due at once, and the upper limit is 5270400 minutes.
    struct Range {
        Minutes sent;
        Minutes kept;
    };
    for (const Range &r :
         {Range{-1, {}}, Range{0, 0}, Range{tenYears, tenYears}, Range{tenYears + 1, {}},
          Range{std::numeric_limits<qint64>::max(), {}}, Range{std::numeric_limits<qint64>::min(), {}}}) {
        SCOPED_TRACE(*r.sent);
        for (const bool completedFirst : {false, true}) {
            Defaults::setFeedbackFirstTime(std::nullopt);
            Defaults::setFeedbackSubsequentTime(std::nullopt);
            Defaults::setFeedbackDidCompleteFirstTime(completedFirst);
            Defaults::setFeedbackShowDate(std::nullopt);
            // The same value goes in as both delays, so whichever phase is active has to apply the
            // range check.
            FeedbackUtil::determineResetDate(r.sent, r.sent);
            EXPECT_EQ(Defaults::feedbackFirstTime(), r.kept);
            EXPECT_EQ(Defaults::feedbackSubsequentTime(), r.kept);
            EXPECT_EQ(Defaults::feedbackShowDate(),
                      r.kept ? std::optional<QDateTime>(now().addSecs(*r.kept * 60)) : std::nullopt);
        }
    }
}

TEST_F(DefaultsTest, ClearKeepsTheLaunchedFlagAndReceiptTimes)
{
    // Besides the launched flag and the receipt time, a key that does not belong to Defaults must
    // survive, since the store is shared.
    Defaults::setHasLaunched(true);
    Defaults::setAffiliate(Affiliate::brel);
    Defaults::setInviteToken(QStringLiteral("t"));
    Defaults::received(QStringLiteral("LinkListResponse"));
    Platform::UserDefaults::standard().set(QStringLiteral("someone_elses"), true);
    // Setting the affiliate has just posted, so the list is emptied to show that clear() drops the
    // affiliate without an announcement.
    posted.clear();
    Defaults::clear();
    EXPECT_TRUE(Defaults::hasLaunched());
    EXPECT_EQ(Defaults::affiliate(), std::nullopt);
    EXPECT_EQ(Defaults::inviteToken(), std::nullopt);
    EXPECT_TRUE(Defaults::lastReceived(QStringLiteral("LinkListResponse")));
    EXPECT_TRUE(Defaults::get<bool>(QStringLiteral("last_received_response__linklistresponse")) == std::nullopt);
    EXPECT_TRUE(Platform::UserDefaults::standard().get<bool>(QStringLiteral("someone_elses")));
    EXPECT_TRUE(posted.isEmpty());
}

} // namespace
