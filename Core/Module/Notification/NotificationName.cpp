#include "Core/Module/Notification/NotificationName.h"

#define TALVIK_NOTIFICATION_NAME(constant)                                                                             \
    const Platform::NotificationName &constant()                                                                       \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(#constant));                                       \
        return name;                                                                                                   \
    }

namespace NotificationNameExt {

TALVIK_NOTIFICATION_NAME(notAuthorized)
TALVIK_NOTIFICATION_NAME(appOpened)
TALVIK_NOTIFICATION_NAME(userUpdate)
TALVIK_NOTIFICATION_NAME(loginSuccess)
TALVIK_NOTIFICATION_NAME(logout)
TALVIK_NOTIFICATION_NAME(affiliateChange)

} // namespace NotificationNameExt
