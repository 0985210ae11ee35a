/*
 * Keeps each feed event in a function-local static, built on the first call, so posters and
 * observers share one object.
 */
#include "Talvik/Feed/FeedNotificationNames.h"

const Platform::NotificationEvent<qint64> &NotificationNameExt::updateForRemovedPost()
{
    static const Platform::NotificationEvent<qint64> name(QStringLiteral("updateForRemovedPost"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::refreshFeed()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("refreshFeed"));
    return name;
}
