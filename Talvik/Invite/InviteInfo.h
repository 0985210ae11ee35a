#pragma once

#include <QString>

#include <optional>

// What step 1 of the sign-up confirms, as typed.
struct RequiredInviteInfo {
    QString email;
    QString firstName;
    QString lastName;
};

// What the invitation knew of the optional details, as the server wrote it; it only prefills step 2.
struct OptionalInviteInfo {
    std::optional<QString> gender;
    std::optional<QString> birthday;
    std::optional<QString> phone;
};
