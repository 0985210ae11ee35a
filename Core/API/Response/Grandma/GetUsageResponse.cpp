/*
 * Converts usage statistics between JSON and the usage types. The reply wraps one `Usage`, which
 * in turn decodes its app and day entries; encoding mirrors this for all but the reply wrapper.
 * Counts and names are required, whereas the icon key and both lists may be absent.
 */
#include "Core/API/Response/Grandma/GetUsageResponse.h"

TopApps TopApps::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // The values fill the members by position, so this order must follow the declaration in the
    // header.
    return TopApps{c.decode<QString>(QStringLiteral("appName")), c.decode<qint64>(QStringLiteral("seconds")),
                   c.decodeIfPresent<QString>(QStringLiteral("mediaKey"))};
}

void TopApps::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("appName"), appName);
    c.encode(QStringLiteral("seconds"), seconds);
    c.encodeIfPresent(QStringLiteral("mediaKey"), mediaKey);
}

DailyUsage DailyUsage::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return DailyUsage{c.decode<QString>(QStringLiteral("day")), c.decode<qint64>(QStringLiteral("clicks"))};
}

void DailyUsage::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("day"), day);
    c.encode(QStringLiteral("clicks"), clicks);
}

Usage Usage::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // The first three values share one type: swapping the current and past totals here would still
    // compile and silently exchange them.
    return Usage{c.decode<qint64>(QStringLiteral("userId")), c.decode<qint64>(QStringLiteral("totalCurrentUsage")),
                 c.decode<qint64>(QStringLiteral("totalPastUsage")),
                 c.decodeIfPresent<QList<TopApps>>(QStringLiteral("topApps")),
                 c.decodeIfPresent<QList<DailyUsage>>(QStringLiteral("dailyUsage"))};
}

void Usage::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    // The key is spelt `userId` although the member is `userID`; it has to match the one `decode`
    // reads.
    c.encode(QStringLiteral("userId"), userID);
    c.encode(QStringLiteral("totalCurrentUsage"), totalCurrentUsage);
    c.encode(QStringLiteral("totalPastUsage"), totalPastUsage);
    // None and an empty list are kept apart: only a list that is present, even with no entries, is
    // encoded.
    c.encodeIfPresent(QStringLiteral("topApps"), topApps);
    c.encodeIfPresent(QStringLiteral("dailyUsage"), dailyUsage);
}

GetUsageResponse GetUsageResponse::decode(const Decoder &decoder)
{
    return GetUsageResponse{decoder.container().decode<Usage>(QStringLiteral("usage"))};
}
