#include "Talvik/Feed/FeedNotificationNames.h"

const Platform::NotificationName &NotificationNameExt::updateForRemovedPost()
{
    static const Platform::NotificationName name(QStringLiteral("updateForRemovedPost"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::refreshFeed()
{
    static const Platform::NotificationName name(QStringLiteral("refreshFeed"));
    return name;
}
