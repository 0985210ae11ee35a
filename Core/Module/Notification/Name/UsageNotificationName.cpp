/*
 * Builds the usage events that carry data and loading state from the usage screen to its cards,
 * each on the first call of its function. DailyUsage and TopApps are merely forward-declared for
 * this code, which is enough to make the events; code that reads the lists needs the full types.
 */
#include "Core/Module/Notification/Name/UsageNotificationName.h"

const Platform::NotificationEvent<> &NotificationNameExt::usageLoading()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("usageLoading"));
    return name;
}

// An empty list and std::nullopt differ: the first is a reply with no records, the second a reply
// without the list.
const Platform::NotificationEvent<std::optional<QList<DailyUsage>>> &NotificationNameExt::usageMonthDataUpdate()
{
    static const Platform::NotificationEvent<std::optional<QList<DailyUsage>>> name(
        QStringLiteral("usageMonthDataUpdate"));
    return name;
}

const Platform::NotificationEvent<std::optional<QList<TopApps>>> &NotificationNameExt::usageTopAppsUsage()
{
    static const Platform::NotificationEvent<std::optional<QList<TopApps>>> name(QStringLiteral("usageTopAppsUsage"));
    return name;
}

// An optional holding 0 is a real total of zero seconds, so test has_value() and not the number.
const Platform::NotificationEvent<std::optional<qint64>> &NotificationNameExt::usageTotalCurrentUsage()
{
    static const Platform::NotificationEvent<std::optional<qint64>> name(QStringLiteral("usageTotalCurrentUsage"));
    return name;
}

const Platform::NotificationEvent<std::optional<qint64>> &NotificationNameExt::usageTotalPastUsage()
{
    static const Platform::NotificationEvent<std::optional<qint64>> name(QStringLiteral("usageTotalPastUsage"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::selectedGrandmaChange()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("selectedGrandmaChange"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::usageUnavailable()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("usageUnavailable"));
    return name;
}
