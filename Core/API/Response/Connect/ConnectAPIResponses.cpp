/*
 * Unwraps the connect replies: each `decode` takes one named key and leaves the rest to the
 * payload's own decoder. Nothing is caught here, so a payload that fails to decode fails its
 * reply.
 */
#include "Core/API/Response/Connect/ConnectAPIResponses.h"

DateSummaryResponse DateSummaryResponse::decode(const Decoder &decoder)
{
    return {decoder.container().decode<DateSummary>(QStringLiteral("summary"))};
}

DateStepsDetailResponse DateStepsDetailResponse::decode(const Decoder &decoder)
{
    return {decoder.container().decode<StepsDetail>(QStringLiteral("steps"))};
}

DateSleepDetailResponse DateSleepDetailResponse::decode(const Decoder &decoder)
{
    return {decoder.container().decode<SleepDetail>(QStringLiteral("sleep"))};
}

GrandmaListResponse GrandmaListResponse::decode(const Decoder &decoder)
{
    // A fault in an entry's user part is not caught by `ConnectGrandma`.
    return {decoder.container().decode<QList<ConnectGrandmaPtr>>(QStringLiteral("grandmas"))};
}

GrandmaFromTokenResponse GrandmaFromTokenResponse::decode(const Decoder &decoder)
{
    return {decoder.container().decode<UserPtr>(QStringLiteral("grandma"))};
}
