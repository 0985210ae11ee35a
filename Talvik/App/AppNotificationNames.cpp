#include "Talvik/App/AppNotificationNames.h"

#include <type_traits>

// Each event is made once, on first use, with its own name as its text; its type is the one its declaration gives.
#define TALVIK_NOTIFICATION_NAME(constant)                                                                             \
    std::remove_cvref_t<decltype(constant())> const &constant()                                                        \
    {                                                                                                                  \
        static const std::remove_cvref_t<decltype(constant())> name(QStringLiteral(#constant));                        \
        return name;                                                                                                   \
    }

namespace NotificationNameExt {

TALVIK_NOTIFICATION_NAME(servicePausedUpdated)
TALVIK_NOTIFICATION_NAME(showTab)

} // namespace NotificationNameExt
