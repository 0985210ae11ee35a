/*
 * Decodes the hourly steps and the sleep sessions behind the day charts. The lists themselves are
 * required, while the fields of their entries are optional.
 */
#include "Core/API/Response/Connect/DayDetail.h"

StepsDetail::HourlySteps StepsDetail::HourlySteps::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return {c.decodeIfPresent<QDateTime>(QStringLiteral("start")), c.decodeIfPresent<qint64>(QStringLiteral("steps"))};
}

StepsDetail StepsDetail::decode(const Decoder &decoder)
{
    return {decoder.container().decode<QList<HourlySteps>>(QStringLiteral("hourly"))};
}

SleepDetail::SleepSession SleepDetail::SleepSession::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // A session without an `end` is kept as it is, so whoever computes a duration must handle the
    // gap.
    return {c.decodeIfPresent<QDateTime>(QStringLiteral("start")), c.decodeIfPresent<QDateTime>(QStringLiteral("end"))};
}

SleepDetail SleepDetail::decode(const Decoder &decoder)
{
    return {decoder.container().decode<QList<SleepSession>>(QStringLiteral("sessions"))};
}
