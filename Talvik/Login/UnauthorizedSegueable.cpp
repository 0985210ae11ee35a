/*
 * Answers a rejected session: closes the top-level window that holds the screen, if there is one,
 * and then posts notAuthorized with the error.
 */
#include "Talvik/Login/UnauthorizedSegueable.h"

#include "Core/API/Error/APIResultError.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

namespace {

// The controller that holds the top-level window the screen is shown in, if any.
UIViewController *topLevelHolder(UIViewController *screen)
{
    // Climbs by parent first and by presenter where there is no parent, so a screen nested inside
    // a presented container still reaches the window's holder.
    for (UIViewController *at = screen; at;) {
        if (TopLevelPresentable::safeWindow(*at))
            return at;
        at = at->parentViewController() ? at->parentViewController() : at->presentingViewController();
    }
    return nullptr;
}

} // namespace

void UnauthorizedSegueable::didReceiveAPIUnauthorized(const DefaultAPIResultError &error)
{
    // If this object is not a view controller, the cast gives null, the climb finds no holder and
    // just the notification follows.
    if (UIViewController *holder = topLevelHolder(dynamic_cast<UIViewController *>(this)))
        TopLevelPresentable::destroySafeWindow(*holder);
    NotificationCenterExt::post(NotificationNameExt::notAuthorized(), error);
}
