#include "Core/Module/Notification/NotificationName.h"

#include <type_traits>

// Each event is made once, on first use, with its own name as its text; its type is the one its declaration gives.
#define TALVIK_NOTIFICATION_NAME(constant)                                                                             \
    std::remove_cvref_t<decltype(constant())> const &constant()                                                        \
    {                                                                                                                  \
        static const std::remove_cvref_t<decltype(constant())> name(QStringLiteral(#constant));                        \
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
TALVIK_NOTIFICATION_NAME(reloadProfilePhoto)
TALVIK_NOTIFICATION_NAME(applicationEnteredBackground)
TALVIK_NOTIFICATION_NAME(applicationEnteredForeground)

} // namespace NotificationNameExt
