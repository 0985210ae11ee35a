#pragma once

#include <QString>

#include <optional>

// What the program runs on: live capabilities and state, each read afresh.
struct Device {
    // A default route to the network exists.
    static bool hasNetwork();
    // The desktop has a program for "tel:" or "sms:" links; always false in the share program.
    static bool supportsTelephony();
    static bool supportsSMS();
    // The window is the phone-sized one on every desktop, never the tablet layout.
    static bool isPhone();
    static QString locale();
    static QString timezone();
    // No cellular modem is used here, so there is never a carrier.
    static std::optional<QString> carrier();
    // Charge in percent (0 to 100, fraction kept); nothing without a battery or while monitoring is off.
    static std::optional<float> battery();
    // Size and free bytes of the volume that holds the home folder; a failure logs one error line.
    static std::optional<qint64> diskTotal();
    static std::optional<qint64> diskFree();
    // A desktop window has no orientation to restore.
    static void setPortraitOrientation();
};
