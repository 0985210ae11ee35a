#include "Core/Module/Notification/Name/UsageNotificationName.h"

const Platform::NotificationName &NotificationNameExt::usageLoading()
{
    static const Platform::NotificationName name(QStringLiteral("usageLoading"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::usageMonthDataUpdate()
{
    static const Platform::NotificationName name(QStringLiteral("usageMonthDataUpdate"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::usageTopAppsUsage()
{
    static const Platform::NotificationName name(QStringLiteral("usageTopAppsUsage"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::usageTotalCurrentUsage()
{
    static const Platform::NotificationName name(QStringLiteral("usageTotalCurrentUsage"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::usageTotalPastUsage()
{
    static const Platform::NotificationName name(QStringLiteral("usageTotalPastUsage"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::selectedGrandmaChange()
{
    static const Platform::NotificationName name(QStringLiteral("selectedGrandmaChange"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::usageUnavailable()
{
    static const Platform::NotificationName name(QStringLiteral("usageUnavailable"));
    return name;
}
