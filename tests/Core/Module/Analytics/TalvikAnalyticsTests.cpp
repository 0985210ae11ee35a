#include "Core/Module/Analytics/TalvikAnalytics.h"

#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Services/AnalyticsLogger.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <vector>

// Each CTest case runs in a process of its own, so the first use of the keeper in a test is that run's launch.

namespace {

using Properties = QMap<QString, QString>;

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

UserPtr user(const char *json)
{
    auto decoded = JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(json));
    EXPECT_TRUE(decoded.isSuccess()) << json;
    return decoded.isSuccess() ? decoded.value() : nullptr;
}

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
    logger.setUserProperty(text("language"), text("de-CH"));
    logger.setUserProperty(text("modifier"), text("test"));
    logger.setUserProperty(text("location"), text("Basel"));

    TalvikAnalytics::shared().setUserFontScale(text("UICTContentSizeCategoryL"));
    EXPECT_EQ(logger.userProperties(), (Properties{{text("font_scale"), text("UICTContentSizeCategoryL")}}));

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

    TalvikAnalytics::shared().setUserFontScale(text("UICTContentSizeCategoryXL"));
    EXPECT_EQ(logger.userProperties(), (Properties{{text("language"), text("de-CH")},
                                                   {text("modifier"), text("internal")},
                                                   {text("font_scale"), text("UICTContentSizeCategoryXL")}}));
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
         {{text("language"), text("ja-JP")}, {text("modifier"), text("real")}}},
        // The user model falls back to en-US; the modifier stays cleared.
        {"no language, no modifier", R"({"id":3})", {{text("language"), text("en-US")}}},
        {"unlisted language",
         R"({"id":4,"language":"de-DE","modifier":"demo"})",
         {{text("language"), text("en-US")}, {text("modifier"), text("demo")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.setUserFontScale(text("UICTContentSizeCategoryM"));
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
        analytics.setUserFontScale(text("UICTContentSizeCategoryXL"));
        ASSERT_EQ(logger.userProperties().size(), 3);
        update();
        EXPECT_EQ(logger.userProperties(), Properties{});
    }
}
