#pragma once

#include "Core/API/Response/Connect/DateSummary.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The steps of each hour of a day, as the backend lists them (unchecked: any number, order or gaps).
struct StepsDetail {
    struct HourlySteps {
        std::optional<QDateTime> start;
        std::optional<qint64> steps;
        static HourlySteps decode(const Decoder &decoder);
    };
    QList<HourlySteps> hourly;
    static StepsDetail decode(const Decoder &decoder);
};

// The sleep sessions of a night, as listed (unsorted, possibly overlapping or open-ended).
struct SleepDetail {
    struct SleepSession {
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
        static SleepSession decode(const Decoder &decoder);
    };
    QList<SleepSession> sessions;
    static SleepDetail decode(const Decoder &decoder);
};

// What the steps chart draws.
struct StepsData {
    Steps summary;
    StepsDetail details;
};

// What the sleep chart draws.
struct SleepData {
    Sleep summary;
    SleepDetail details;
};
