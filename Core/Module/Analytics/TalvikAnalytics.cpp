/*
 * Passes user properties to the analytics logger. Construction applies the current user and then
 * subscribes to updates, and both routes end in `setUser`. Every setter goes through one helper,
 * where an empty optional stands for no value.
 */
#include "Core/Module/Analytics/TalvikAnalytics.h"

#include "Core/Model/User.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Services/AnalyticsLogger.h"

namespace {

void setUserProperty(const QString &name, const std::optional<QString> &value)
{
    Platform::AnalyticsLogger::shared().setUserProperty(name, value);
}

} // namespace

TalvikAnalytics &TalvikAnalytics::shared()
{
    // Built on the first call, so the subscription to user updates also starts only then.
    static TalvikAnalytics analytics;
    return analytics;
}

TalvikAnalytics::TalvikAnalytics()
{
    const UserPtr current = Store::User::current();
    // Applied before subscribing, so a user who is already present does not have to wait for an
    // update.
    setUser(current);
    registerFor(NotificationNameExt::userUpdate(), [this](const UserPtr &user) { setUser(user); });
}

void TalvikAnalytics::setUser(const std::shared_ptr<User> &user)
{
    if (!user) {
        clearUser();
        return;
    }
    // Only these two come from the user; "location" and "font_scale" keep their earlier values.
    setUserLanguage(user->language());
    setUserModifier(user->modifier());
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
    // The explicit optional gives both branches of the condition a common type.
    setUserProperty(QStringLiteral("language"),
                    userLanguage ? std::optional<QString>(rawValue(*userLanguage)) : std::nullopt);
}

void TalvikAnalytics::setUserLocation(const std::optional<QString> &userLocation)
{
    setUserProperty(QStringLiteral("location"), userLocation);
}

void TalvikAnalytics::setUserModifier(std::optional<UserModifier> userModifier)
{
    setUserProperty(QStringLiteral("modifier"),
                    userModifier ? std::optional<QString>(rawValue(*userModifier)) : std::nullopt);
}
