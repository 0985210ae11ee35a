#include "Core/Module/Analytics/TalvikAnalytics.h"

#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Services/AnalyticsLogger.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <any>
#include <vector>

using Properties = QMap<QString, QString>;

// The keeper's first use comes at launch, after the service is configured: what the previous run left behind is
// cleared before the font scale is set, and logout clears the font scale too.
TEST(TalvikAnalytics, LaunchClearsStaleUserThenSetsFontScaleAndLogoutClearsAll)
{
    auto &logger = Platform::AnalyticsLogger::shared();
    ASSERT_TRUE(logger.configure());
    logger.setUserProperty(QStringLiteral("language"), QStringLiteral("de-CH"));
    logger.setUserProperty(QStringLiteral("modifier"), QStringLiteral("test"));
    logger.setUserProperty(QStringLiteral("location"), QStringLiteral("Basel"));

    TalvikAnalytics::shared().setUserFontScale(QStringLiteral("UICTContentSizeCategoryL"));
    EXPECT_EQ(logger.userProperties(), (Properties{{QStringLiteral("font_scale"), QStringLiteral("UICTContentSizeCategoryL")}}));

    TalvikAnalytics::shared().clearUser();
    EXPECT_EQ(logger.userProperties(), Properties{});

    // Survives as cleared into the next run.
    Platform::AnalyticsLogger next(QFileInfo(logger.userPropertiesPath()).path());
    ASSERT_TRUE(next.configure());
    EXPECT_EQ(next.userProperties(), Properties{});
}

// The current-user setter posts `userUpdate` without an object when the user is removed; that, or any object that is
// not a user, clears all four properties, "font_scale" included.
TEST(TalvikAnalytics, UserUpdateWithoutAUserClearsEverything)
{
    auto &logger = Platform::AnalyticsLogger::shared();
    ASSERT_TRUE(logger.configure());
    auto &analytics = TalvikAnalytics::shared();

    const std::vector<std::pair<const char *, std::any>> objects{{"no object", std::any()},
                                                                {"not a user", std::any(QStringLiteral("User:42"))}};
    for (const auto &[name, object] : objects) {
        SCOPED_TRACE(name);
        analytics.setUserFontScale(QStringLiteral("UICTContentSizeCategoryXL"));
        logger.setUserProperty(QStringLiteral("language"), QStringLiteral("fr-FR"));
        NotificationCenterExt::post(NotificationNameExt::userUpdate(), object);
        EXPECT_EQ(logger.userProperties(), Properties{});
    }
}
