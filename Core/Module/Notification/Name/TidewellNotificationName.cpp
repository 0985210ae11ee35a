/*
 * Holds the two events of the activity tab, one without payload and one whose optional id obliges
 * observers to handle its absence.
 */
#include "Core/Module/Notification/Name/TidewellNotificationName.h"

const Platform::NotificationEvent<> &NotificationNameExt::toggleTabTidewell()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("toggleTabTidewell"));
    return name;
}

const Platform::NotificationEvent<std::optional<qint64>> &NotificationNameExt::showTabTidewell()
{
    static const Platform::NotificationEvent<std::optional<qint64>> name(QStringLiteral("showTabTidewell"));
    return name;
}
