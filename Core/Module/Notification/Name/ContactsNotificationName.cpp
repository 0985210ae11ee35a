#include "Core/Module/Notification/Name/ContactsNotificationName.h"

const Platform::NotificationName &NotificationNameExt::contactsLoaded()
{
    static const Platform::NotificationName name(QStringLiteral("contactsLoaded"));
    return name;
}
