/*
 * Builds the event on first use and returns that same object afterwards.
 */
#include "Core/Module/Notification/Name/ContactsNotificationName.h"

const Platform::NotificationEvent<> &NotificationNameExt::contactsLoaded()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("contactsLoaded"));
    return name;
}
