/*
 * Gives each notification one shared object, built on the first call and kept for the life of the
 * process, so that those who post and those who listen refer to the same event.
 */
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"

const Platform::NotificationEvent<> &NotificationNameExt::facebookSuccess()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("facebookSuccess"));
    return name;
}

const Platform::NotificationEvent<std::optional<LinkFacebookError>> &NotificationNameExt::facebookFailure()
{
    static const Platform::NotificationEvent<std::optional<LinkFacebookError>> name(QStringLiteral("facebookFailure"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::facebookError()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("facebookError"));
    return name;
}
