/*
 * Gives each call event one shared object, created on the first call of its function and kept
 * until the program ends. Posters and observers that go through the function therefore use the
 * same event, whichever comes first, and no initialization order between source files matters.
 */
#include "Talvik/Videochat/CallNotificationNames.h"

namespace NotificationNameExt {

const Platform::NotificationEvent<ProviderDelegate::Chat> &videochatEnd()
{
    static const Platform::NotificationEvent<ProviderDelegate::Chat> name(QStringLiteral("videochatEnd"));
    return name;
}

const Platform::NotificationEvent<Platform::RequestError> &videochatAnsweredError()
{
    static const Platform::NotificationEvent<Platform::RequestError> name(QStringLiteral("videochatAnsweredError"));
    return name;
}

const Platform::NotificationEvent<> &opentokPublisherAudioToggle()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("opentokPublisherAudioToggle"));
    return name;
}

const Platform::NotificationEvent<VideochatDeclinedData> &videochatDeclined()
{
    static const Platform::NotificationEvent<VideochatDeclinedData> name(QStringLiteral("videochatDeclined"));
    return name;
}

} // namespace NotificationNameExt
