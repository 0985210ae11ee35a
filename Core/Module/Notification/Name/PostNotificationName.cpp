/*
 * Builds the postUpdated name on first use and returns that same object afterwards.
 */
#include "Core/Module/Notification/Name/PostNotificationName.h"

const Platform::NotificationName &NotificationNameExt::postUpdated()
{
    static const Platform::NotificationName name(QStringLiteral("postUpdated"));
    return name;
}
