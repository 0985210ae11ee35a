#pragma once

#include "Core/API/Response/Connect/ConnectGrandma.h"
#include "Core/API/Response/Connect/DateSummary.h"
#include "Core/API/Response/Connect/DayDetail.h"

#include <QList>

// The replies of the /connect/ family: each unwraps its one required payload.

struct DateSummaryResponse {
    DateSummary summary;
    static DateSummaryResponse decode(const Decoder &decoder);
};

struct DateStepsDetailResponse {
    StepsDetail steps;
    static DateStepsDetailResponse decode(const Decoder &decoder);
};

struct DateSleepDetailResponse {
    SleepDetail sleep;
    static DateSleepDetailResponse decode(const Decoder &decoder);
};

// The followed tablet users, in the order received.
struct GrandmaListResponse {
    QList<ConnectGrandmaPtr> grandmas;
    static GrandmaListResponse decode(const Decoder &decoder);
};

// A plain user: the connect link only needs its id.
struct GrandmaFromTokenResponse {
    UserPtr grandma;
    static GrandmaFromTokenResponse decode(const Decoder &decoder);
};
