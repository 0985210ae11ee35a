#pragma once

#include "Core/Model/User.h"

// The replies of the user family that the app decodes ("user" is required where it is read). The e-mail and phone
// calls answer with a result code alone and are decoded as `EmptyResponse`.

// The relative's own profile with the weather at their place.
struct UserProfileWithWeatherResponse {
    UserPtr user;
    static UserProfileWithWeatherResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<UserPtr>(QStringLiteral("user"))};
    }
};

// The relative's profile as the server holds it after a save.
struct UserSetProfileResponse {
    UserPtr user;
    static UserSetProfileResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<UserPtr>(QStringLiteral("user"))};
    }
};

struct UserContactRemoveResponse {
    static UserContactRemoveResponse decode(const Decoder &) { return {}; }
};
