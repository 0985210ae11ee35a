#include "Talvik/Login/UnauthorizedSegueable.h"

#include "Core/API/Error/APIResultError.h"
#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

namespace {

const QString feedScreen = QStringLiteral("FeedTableViewController");

// The controller that holds the top-level window the screen is shown in, if any.
UIViewController *topLevelHolder(UIViewController *screen)
{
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
    auto *screen = dynamic_cast<UIViewController *>(this);
    if (!screen)
        return;
    if (screen->typeName() == feedScreen) {
        User::logout();
        screen->performSegue(feedScreen + QStringLiteral("->LoginEmailViewController"));
        return;
    }
    if (UIViewController *holder = topLevelHolder(screen)) {
        TopLevelPresentable::destroySafeWindow(*holder);
        NotificationCenterExt::post(NotificationNameExt::notAuthorized(), error);
        return;
    }
    screen->performSegue(screen->typeName() + QStringLiteral("->") + feedScreen, error);
}
