#include "Talvik/App/AppNotificationNames.h"

#define TALVIK_NOTIFICATION_NAME(constant)                                                                             \
    const Platform::NotificationName &constant()                                                                       \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(#constant));                                       \
        return name;                                                                                                   \
    }

namespace NotificationNameExt {

TALVIK_NOTIFICATION_NAME(servicePausedUpdated)

} // namespace NotificationNameExt
