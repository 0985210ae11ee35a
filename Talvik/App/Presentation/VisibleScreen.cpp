#include "Talvik/App/Presentation/VisibleScreen.h"

#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"

bool VisibleScreen::show(const UIViewController::Ptr &screen)
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController())
        return false;
    UIViewController &top = UIViewControllerExt::topmostViewController(*window->rootViewController());
    if (auto *stack = dynamic_cast<UINavigationController *>(&top))
        stack->pushViewController(screen, true);
    else if (UINavigationController *holder = top.navigationController())
        holder->pushViewController(screen, true);
    else
        top.present(std::make_shared<UINavigationController>(screen), true);
    return true;
}
