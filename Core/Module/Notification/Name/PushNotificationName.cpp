#include "Core/Module/Notification/Name/PushNotificationName.h"

const Platform::NotificationName &NotificationNameExt::videochatNew()
{
    static const Platform::NotificationName name(QStringLiteral("videochatNew"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::videochatCancelled()
{
    static const Platform::NotificationName name(QStringLiteral("videochatCancelled"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::videochatDeclined()
{
    static const Platform::NotificationName name(QStringLiteral("videochatDeclined"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::videochatHungup()
{
    static const Platform::NotificationName name(QStringLiteral("videochatHungup"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::newMediaNightly()
{
    static const Platform::NotificationName name(QStringLiteral("newMediaNightly"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::refreshContacts()
{
    static const Platform::NotificationName name(QStringLiteral("refreshContacts"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::refreshIntegrations()
{
    static const Platform::NotificationName name(QStringLiteral("refreshIntegrations"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::reloadContacts()
{
    static const Platform::NotificationName name(QStringLiteral("reloadContacts"));
    return name;
}
