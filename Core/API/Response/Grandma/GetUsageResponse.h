#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QList>
#include <QString>

#include <optional>

// One of the tablet's most-used apps: its name, the seconds spent in it, and the media key of its icon.
struct TopApps {
    QString appName;
    qint64 seconds = 0;
    std::optional<QString> mediaKey;

    static TopApps decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
    friend bool operator==(const TopApps &, const TopApps &) = default;
};

// The clicks on the tablet on one day; `day` is "yyyy-MM-dd" as the server sends it, not checked here.
struct DailyUsage {
    QString day;
    qint64 clicks = 0;

    static DailyUsage decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
    friend bool operator==(const DailyUsage &, const DailyUsage &) = default;
};

// The usage statistics of one tablet user: the month totals in seconds, the most-used apps in the server's order
// and the clicks per day. An absent or null list is none, which is not the same as an empty one.
struct Usage {
    qint64 userID = 0;
    qint64 totalCurrentUsage = 0;
    qint64 totalPastUsage = 0;
    std::optional<QList<TopApps>> topApps;
    std::optional<QList<DailyUsage>> dailyUsage;

    static Usage decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
    friend bool operator==(const Usage &, const Usage &) = default;
};

// The reply of "/grandma/get_usage".
struct GetUsageResponse {
    Usage usage;

    static GetUsageResponse decode(const Decoder &decoder);
};
