/*
 * Holds the postUpdated event, built on the first call and then shared by all callers.
 */
#include "Talvik/Feed/PostNotificationNames.h"

const Platform::NotificationEvent<Post> &NotificationNameExt::postUpdated()
{
    static const Platform::NotificationEvent<Post> name(QStringLiteral("postUpdated"));
    return name;
}
