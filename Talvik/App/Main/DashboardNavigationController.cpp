/*
 * Becomes the root controller of its window once its view has loaded, and passes a dismissal on
 * only while it presents another controller.
 */
#include "Talvik/App/Main/DashboardNavigationController.h"

#include "Platform/UI/UIWindow.h"

void DashboardNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    if (UIWindow *shownIn = window())
        shownIn->setRootViewController(shared_from_this());
}

void DashboardNavigationController::dismiss(bool animated, std::function<void()> completion)
{
    if (!presentedViewController())
        return;
    UINavigationController::dismiss(animated, std::move(completion));
}
