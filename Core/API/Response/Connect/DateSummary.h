#pragma once

#include "Core/API/Response/Connect/ConnectResponses.h"

#include <QDateTime>

#include <optional>

// The day's steps: the count and how many hours had activity.
struct Steps {
    qint64 count = 0;
    double activeHours = 0;
    static Steps decode(const Decoder &decoder);
};

// The night's sleep; the interruptions are carried but shown nowhere.
struct Sleep {
    double hours = 0;
    std::optional<QDateTime> firstStarted;
    std::optional<QDateTime> lastEnded;
    qint64 interruptions = 0;
    static Sleep decode(const Decoder &decoder);
};

// One tablet user's day as the backend sums it up.
struct DateSummary {
    Sleep sleep;
    Steps steps;
    ConnectResponses responses;
    static DateSummary decode(const Decoder &decoder);
};
