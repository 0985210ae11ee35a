/*
 * Closes the login flow once a login succeeds: from viewWillAppear to viewDidDisappear the
 * container listens for the login-success notification, and its handler dismisses it.
 */
#include "Talvik/Login/LoginNavigationController.h"

#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UINavigationBar.h"

void LoginNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    // No bar background and no hairline under it.
    navigationBar()->setBarTintColor(Qt::white);
    navigationBar()->setShowsShadowLine(false);
}

void LoginNavigationController::viewWillAppear(bool animated)
{
    UINavigationController::viewWillAppear(animated);
    // Captured weakly, so that the registered handler does not keep the container alive and does
    // nothing once it is gone.
    std::weak_ptr<UIViewController> weak = shared_from_this();
    registerFor(NotificationNameExt::loginSuccess(), [weak] {
        if (auto self = std::static_pointer_cast<LoginNavigationController>(weak.lock()))
            self->loginSuccess();
    });
}

void LoginNavigationController::viewDidDisappear(bool animated)
{
    UINavigationController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::loginSuccess());
}

void LoginNavigationController::loginSuccess()
{
    dismiss(true);
}
