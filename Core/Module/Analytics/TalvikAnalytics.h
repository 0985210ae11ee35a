#pragma once

#include "Core/Model/Enum/UserLanguage.h"

#include <QString>

#include <optional>

// Keeps the analytics user properties that describe the relative and the device: "language", "location",
// "modifier" and "font_scale". Each property operation makes one call of the service's set-user-property, and none
// clears the property at the service.
class TalvikAnalytics {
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

    void setUserLanguage(std::optional<UserLanguage> userLanguage);
    void setUserLocation(const std::optional<QString> &userLocation);
    void setUserModifier(const std::optional<QString> &userModifier);
};
