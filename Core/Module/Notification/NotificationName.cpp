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
TALVIK_NOTIFICATION_NAME(appLaunched)
TALVIK_NOTIFICATION_NAME(logoutFromModal)
TALVIK_NOTIFICATION_NAME(notificationsUpdate)
TALVIK_NOTIFICATION_NAME(showTab)
TALVIK_NOTIFICATION_NAME(reloadProfilePhoto)
TALVIK_NOTIFICATION_NAME(applicationEnteredBackground)
TALVIK_NOTIFICATION_NAME(applicationEnteredForeground)

} // namespace NotificationNameExt
