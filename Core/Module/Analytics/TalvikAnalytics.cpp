#include "Core/Module/Analytics/TalvikAnalytics.h"

#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Services/AnalyticsLogger.h"

namespace {

void setUserProperty(const QString &name, const std::optional<QString> &value)
{
    Platform::AnalyticsLogger::shared().setUserProperty(name, value);
}

} // namespace

TalvikAnalytics &TalvikAnalytics::shared()
{
    static TalvikAnalytics analytics;
    return analytics;
}

TalvikAnalytics::TalvikAnalytics()
{
    setUser({});
    registerFor(NotificationNameExt::userUpdate(), [this](const std::any &object) { setUser(object); });
}

// Anything but a user, an empty object included, means nobody is logged in. The user model does not exist yet, so
// for now that is every object.
void TalvikAnalytics::setUser(const std::any &)
{
    clearUser();
}

void TalvikAnalytics::clearUser()
{
    setUserLanguage(std::nullopt);
    setUserLocation(std::nullopt);
    setUserModifier(std::nullopt);
    setUserFontScale(std::nullopt);
}

void TalvikAnalytics::setUserFontScale(const std::optional<QString> &userFontScale)
{
    setUserProperty(QStringLiteral("font_scale"), userFontScale);
}

void TalvikAnalytics::setUserLanguage(std::optional<UserLanguage> userLanguage)
{
    setUserProperty(QStringLiteral("language"),
                    userLanguage ? std::optional<QString>(rawValue(*userLanguage)) : std::nullopt);
}

void TalvikAnalytics::setUserLocation(const std::optional<QString> &userLocation)
{
    setUserProperty(QStringLiteral("location"), userLocation);
}

void TalvikAnalytics::setUserModifier(const std::optional<QString> &userModifier)
{
    setUserProperty(QStringLiteral("modifier"), userModifier);
}
