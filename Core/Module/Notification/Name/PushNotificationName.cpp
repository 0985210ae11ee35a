/*
 * Defines the refresh events of the push side as function-local statics, built on the first call
 * and shared by reference. They have no payload, so an event says just that something happened,
 * and an observer has to obtain the new state itself.
 */
#include "Core/Module/Notification/Name/PushNotificationName.h"

const Platform::NotificationEvent<> &NotificationNameExt::videochatNew()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("videochatNew"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::videochatCancelled()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("videochatCancelled"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::videochatHungup()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("videochatHungup"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::newMediaNightly()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("newMediaNightly"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::refreshContacts()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("refreshContacts"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::refreshIntegrations()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("refreshIntegrations"));
    return name;
}

// A separate event from refreshContacts, with its own text: a block registered for one is not
// registered for the other, so a screen that should react to both needs both registrations.
const Platform::NotificationEvent<> &NotificationNameExt::reloadContacts()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("reloadContacts"));
    return name;
}
