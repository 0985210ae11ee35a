#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QHash>
#include <QString>

#include <optional>

// The reply of a device registration: the server's settings for this user and device.
struct DeviceRegisterResponse {
    // Text to text; a missing config, or one that is not an object of texts, leaves no settings.
    QHash<QString, QString> config;
    QString env;
    qint64 minVersion = 0;
    QString supportPhone;
    QString supportEmail;
    std::optional<QString> pausedPlan;

    static DeviceRegisterResponse decode(const Decoder &decoder);
};
