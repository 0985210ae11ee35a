#pragma once

#include "Core/Model/Enum/UserLanguage.h"
#include "Core/Model/Enum/UserModifier.h"
#include "Core/Module/Notification/Notifiable.h"

#include <QString>

#include <memory>
#include <optional>

class User;

// Keeps the analytics user properties that describe the relative and the device: "language", "location",
// "modifier" and "font_scale". Each property operation makes one call of the service's set-user-property, and none
// clears the property at the service. It follows the current user by itself through `userUpdate`.
class TalvikAnalytics : public virtual Notifiable {
public:
    static TalvikAnalytics &shared();

    TalvikAnalytics(const TalvikAnalytics &) = delete;
    TalvikAnalytics &operator=(const TalvikAnalytics &) = delete;

    // Clears all four properties, "font_scale" included; logout calls it.
    void clearUser();

    // The raw text of the preferred content size category (the person's text size setting).
    void setUserFontScale(const std::optional<QString> &userFontScale);

private:
    TalvikAnalytics();

    // A user sets "language" and "modifier"; none clears all four properties.
    void setUser(const std::shared_ptr<User> &user);

    void setUserLanguage(std::optional<UserLanguage> userLanguage);
    void setUserLocation(const std::optional<QString> &userLocation);
    void setUserModifier(std::optional<UserModifier> userModifier);
};
