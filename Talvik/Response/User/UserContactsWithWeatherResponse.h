#pragma once

#include "Core/Model/User.h"

// The relative's contacts, each with its local weather ("contacts" is required).
struct UserContactsWithWeatherResponse {
    QList<UserPtr> contacts;
    static UserContactsWithWeatherResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<QList<UserPtr>>(QStringLiteral("contacts"))};
    }
};
