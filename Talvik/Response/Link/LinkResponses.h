#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/IntegrationService.h"

#include <QList>

#include <optional>

enum class IntegrationError { expired, permissions, revoked, deactivated, invalidated, corrupted, other };

// One linked account; equal by id.
struct Integration {
    qint64 id = 0;
    bool active = false;
    std::optional<IntegrationError> error;
    std::optional<QString> display;
    IntegrationService service = IntegrationService::facebook;

    static Integration decode(const Decoder &decoder);
    friend bool operator==(const Integration &a, const Integration &b) { return a.id == b.id; }
};

// The linked accounts. Decoding one tells the app whether the Facebook link is broken: it stores the flag, posts
// `facebookError` when it is, and stamps the reply's time.
struct LinkListResponse {
    QList<Integration> links;
    static LinkListResponse decode(const Decoder &decoder);
};
