#pragma once

#include "Core/Model/Location.h"

// The places that match a search, in the backend's order ("results" is required).
struct LocationResponse {
    QList<Location> results;
    static LocationResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<QList<Location>>(QStringLiteral("results"))};
    }
};
