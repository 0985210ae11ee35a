#include "Talvik/App/Presentation/VisibleScreen.h"

#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIWindow.h"

#include <QWidget>

namespace {

UIViewController *topmost()
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController())
        return nullptr;
    return &UIViewControllerExt::topmostViewController(*window->rootViewController());
}

UINavigationController *stackOf(UIViewController &top)
{
    if (auto *stack = dynamic_cast<UINavigationController *>(&top))
        return stack;
    return top.navigationController();
}

} // namespace

bool VisibleScreen::show(const UIViewController::Ptr &screen)
{
    UIViewController *top = topmost();
    if (!top)
        return false;
    if (UINavigationController *stack = stackOf(*top))
        stack->pushViewController(screen, true);
    else
        top->present(std::make_shared<UINavigationController>(screen), true);
    // In front of the person, the screen has the keyboard, as one the person opened would have: its Back keys answer
    // at once, wherever the keyboard was before (in an alert that has gone, or in a page a window covered).
    screen->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

UINavigationController *VisibleScreen::visibleStack()
{
    UIViewController *top = topmost();
    return top ? stackOf(*top) : nullptr;
}
