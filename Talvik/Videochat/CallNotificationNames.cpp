#include "Talvik/Videochat/CallNotificationNames.h"

namespace NotificationNameExt {

const Platform::NotificationName &videochatEnd()
{
    static const Platform::NotificationName name(QStringLiteral("videochatEnd"));
    return name;
}

const Platform::NotificationName &videochatAnsweredError()
{
    static const Platform::NotificationName name(QStringLiteral("videochatAnsweredError"));
    return name;
}

const Platform::NotificationName &opentokPublisherAudioToggle()
{
    static const Platform::NotificationName name(QStringLiteral("opentokPublisherAudioToggle"));
    return name;
}

} // namespace NotificationNameExt
