#include "Core/Module/Notification/Name/TidewellNotificationName.h"

const Platform::NotificationName &NotificationNameExt::toggleTabTidewell()
{
    static const Platform::NotificationName name(QStringLiteral("toggleTabTidewell"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::showTabTidewell()
{
    static const Platform::NotificationName name(QStringLiteral("showTabTidewell"));
    return name;
}
