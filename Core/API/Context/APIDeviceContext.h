#pragma once

#include "Core/API/Context/APIContext.h"

#include <QByteArray>

#include <functional>
#include <optional>

// The installation's own authentication, for calls made before or without a login: a one-time token naming the
// client and the device, with the time, a random nonce and a SHA-1 proof over them and a secret shared with the
// backend.
class APIDeviceContext : public APIContext {
public:
    // Builds a new token at once.
    APIDeviceContext();
    // A new context, and so a new token, at every call.
    static std::shared_ptr<const APIDeviceContext> current();

    QString token() const override { return deviceToken; }

    struct TokenInputs {
        qint64 seconds = 0;  // since 1970, fraction cut off
        QString identifier;  // empty when the device has none
        QString nonce;       // 32 characters
        QByteArray label;    // 11 characters
        QByteArray constant; // 64 characters
    };
    // "#d4_talvik_<identifier>_<seconds>_<nonce>_<proof>"; the proof is the lower-case hex SHA-1 of label,
    // seconds, identifier, "talvik", nonce and constant joined without separators.
    static QString buildToken(const TokenInputs &inputs);

private:
    QString deviceToken;
};
