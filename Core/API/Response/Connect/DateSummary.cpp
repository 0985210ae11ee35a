/*
 * Decodes a day's summary from three required parts: sleep, steps and the answers. Each part has
 * its own decoder, and a fault in one ends the whole decoding.
 */
#include "Core/API/Response/Connect/DateSummary.h"

Steps Steps::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return {c.decode<qint64>(QStringLiteral("count")), c.decode<double>(QStringLiteral("activeHours"))};
}

Sleep Sleep::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Sleep sleep;
    sleep.hours = c.decode<double>(QStringLiteral("hours"));
    // Start and end may be absent while `hours` is still required, so check them before use.
    sleep.firstStarted = c.decodeIfPresent<QDateTime>(QStringLiteral("firstStarted"));
    sleep.lastEnded = c.decodeIfPresent<QDateTime>(QStringLiteral("lastEnded"));
    sleep.interruptions = c.decode<qint64>(QStringLiteral("interruptions"));
    return sleep;
}

DateSummary DateSummary::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    DateSummary summary;
    summary.sleep = c.decode<Sleep>(QStringLiteral("sleep"));
    summary.steps = c.decode<Steps>(QStringLiteral("steps"));
    // A fault that escapes the answers also loses the sleep and steps already read.
    summary.responses = c.decode<ConnectResponses>(QStringLiteral("responses"));
    return summary;
}
