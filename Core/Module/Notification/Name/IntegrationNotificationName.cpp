/*
 * Holds one name for each outcome of the account link, built on first use and shared by later
 * callers. These are plain names, so their type does not tell what object comes with them.
 */
#include "Core/Module/Notification/Name/IntegrationNotificationName.h"

const Platform::NotificationName &NotificationNameExt::facebookSuccess()
{
    static const Platform::NotificationName name(QStringLiteral("facebookSuccess"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::facebookFailure()
{
    static const Platform::NotificationName name(QStringLiteral("facebookFailure"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::facebookError()
{
    static const Platform::NotificationName name(QStringLiteral("facebookError"));
    return name;
}
