/*
 * Defines the accessors of the games notification names through one macro, whose argument becomes
 * both the function's name and its text.
 */
#include "Talvik/Games/GameNotificationNames.h"

// The static is built on the first call, so later calls return the same object; gameInvite() holds
// "gameInvite".
#define GAME_NOTIFICATION_NAME(constant)                                                                               \
    const Platform::NotificationName &constant()                                                                       \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(#constant));                                       \
        return name;                                                                                                   \
    }

namespace NotificationNameExt {

GAME_NOTIFICATION_NAME(gameInvite)
GAME_NOTIFICATION_NAME(gameInviteDismiss)
GAME_NOTIFICATION_NAME(gameCenterConfigReady)
GAME_NOTIFICATION_NAME(gameRoomEnded)

} // namespace NotificationNameExt
