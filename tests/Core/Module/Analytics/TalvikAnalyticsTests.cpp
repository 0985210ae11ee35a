#include "Core/Module/Analytics/TalvikAnalytics.h"

#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Services/AnalyticsLogger.h"
#include "tests/support/Users.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <vector>

// Each CTest case runs in a process of its own, so the first use of the keeper in a test is that run's launch.

namespace {

using Properties = QMap<QString, QString>;

Platform::AnalyticsLogger &configuredLogger()
{
    auto &logger = Platform::AnalyticsLogger::shared();
    EXPECT_TRUE(logger.configure());
    return logger;
}

} // namespace

// Launch without a stored user: what the previous run left behind is cleared before the font scale is set, and
// logout clears the font scale too, also for the next run.
TEST(TalvikAnalytics, LaunchWithoutUserClearsStalePropertiesThenSetsFontScale)
{
    auto &logger = configuredLogger();
    logger.setUserProperty(QString::fromUtf8("language"), QString::fromUtf8("de-CH"));
    logger.setUserProperty(QString::fromUtf8("modifier"), QString::fromUtf8("test"));
    logger.setUserProperty(QString::fromUtf8("location"), QString::fromUtf8("Basel"));

    TalvikAnalytics::shared().setUserFontScale(QString::fromUtf8("UICTContentSizeCategoryL"));
    EXPECT_EQ(logger.userProperties(),
              (Properties{{QString::fromUtf8("font_scale"), QString::fromUtf8("UICTContentSizeCategoryL")}}));

    TalvikAnalytics::shared().clearUser();
    EXPECT_EQ(logger.userProperties(), Properties{});

    Platform::AnalyticsLogger nextRun(QFileInfo(logger.userPropertiesPath()).path());
    ASSERT_TRUE(nextRun.configure());
    EXPECT_EQ(nextRun.userProperties(), Properties{});
}

TEST(TalvikAnalytics, LaunchWithStoredUserTakesItsLanguageAndModifier)
{
    auto &logger = configuredLogger();
    Store::User::setCurrent(user(R"({"id":7,"language":"de-CH","modifier":"internal"})"));

    TalvikAnalytics::shared().setUserFontScale(QString::fromUtf8("UICTContentSizeCategoryXL"));
    EXPECT_EQ(logger.userProperties(),
              (Properties{{QString::fromUtf8("language"), QString::fromUtf8("de-CH")},
                          {QString::fromUtf8("modifier"), QString::fromUtf8("internal")},
                          {QString::fromUtf8("font_scale"), QString::fromUtf8("UICTContentSizeCategoryXL")}}));
}

// Logout and a new log-in in the same run: the new user's language and modifier come back with its userUpdate, the
// font scale stays cleared until the next launch.
TEST(TalvikAnalytics, UserUpdateAfterLogoutSetsLanguageAndModifierOnly)
{
    auto &logger = configuredLogger();
    auto &analytics = TalvikAnalytics::shared();
    struct Case {
        const char *name;
        const char *json;
        Properties expected;
    };
    const std::vector<Case> cases{
        {"language and modifier",
         R"({"id":2,"language":"ja-JP","modifier":"real"})",
         {{QString::fromUtf8("language"), QString::fromUtf8("ja-JP")},
          {QString::fromUtf8("modifier"), QString::fromUtf8("real")}}},
        // The user model falls back to en-US; the modifier stays cleared.
        {"no language, no modifier", R"({"id":3})", {{QString::fromUtf8("language"), QString::fromUtf8("en-US")}}},
        {"unlisted language",
         R"({"id":4,"language":"de-DE","modifier":"demo"})",
         {{QString::fromUtf8("language"), QString::fromUtf8("en-US")},
          {QString::fromUtf8("modifier"), QString::fromUtf8("demo")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.setUserFontScale(QString::fromUtf8("UICTContentSizeCategoryM"));
        analytics.clearUser();
        Store::User::setCurrent(user(c.json));
        EXPECT_EQ(logger.userProperties(), c.expected);
    }
}

// The current-user setter posts `userUpdate` without an object when the user is removed; that, or any object that is
// not a user, clears all four properties, "font_scale" included.
TEST(TalvikAnalytics, UserUpdateWithoutAUserClearsEverything)
{
    auto &logger = configuredLogger();
    auto &analytics = TalvikAnalytics::shared();

    const std::vector<std::pair<const char *, std::function<void()>>> updates{
        {"user removed", [] { Store::User::setCurrent(nullptr); }},
        // Anything but a user cannot be posted: the event's payload is one.
        {"no user", [] { NotificationCenterExt::post(NotificationNameExt::userUpdate(), nullptr); }},
    };
    for (const auto &[name, update] : updates) {
        SCOPED_TRACE(name);
        Store::User::setCurrent(user(R"({"id":5,"language":"fr-FR","modifier":"test"})"));
        analytics.setUserFontScale(QString::fromUtf8("UICTContentSizeCategoryXL"));
        ASSERT_EQ(logger.userProperties().size(), 3);
        update();
        EXPECT_EQ(logger.userProperties(), Properties{});
    }
}
