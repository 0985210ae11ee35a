/*
 * Finds the screen in front by recursing through containers and presentations, and pops a
 * navigation stack back to a matching screen. Navigation and tab bar controllers are followed
 * through their visible or selected child, not through what they present themselves. A container
 * without such a child is its own answer.
 */
#include "Core/UI/Generic/View/UIViewControllerExt.h"

#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITabBarController.h"

namespace UIViewControllerExt {

UIViewController &topmostViewController(UIViewController &controller)
{
    if (auto *navigation = dynamic_cast<UINavigationController *>(&controller)) {
        if (auto visible = navigation->visibleViewController())
            return topmostViewController(*visible);
        return controller;
    }
    if (auto *tabs = dynamic_cast<UITabBarController *>(&controller)) {
        if (auto selected = tabs->selectedViewController())
            return topmostViewController(*selected);
        return controller;
    }
    if (dynamic_cast<UIAlertController *>(&controller)) {
        // Returned without another descent: the presenter still presents this alert, so recursing
        // could come back here without end.
        if (UIViewController *presenter = controller.presentingViewController())
            return *presenter;
        return controller;
    }
    if (auto presented = controller.presentedViewController())
        return topmostViewController(*presented);
    return controller;
}

} // namespace UIViewControllerExt

namespace UINavigationControllerExt {

std::optional<std::vector<UIViewController::Ptr>>
popToTopViewController(UINavigationController &navigation,
                       const std::function<bool(const UIViewController &)> &isOfType, bool animated)
{
    const auto stack = navigation.viewControllers();
    // Searched from the top, so the upper of two matches wins.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!isOfType(**it))
            continue;
        auto popped = navigation.popToViewController(it->get(), animated);
        // An empty pop gives none too, which the caller can't tell from a stack without a match.
        if (popped.empty())
            return std::nullopt;
        return popped;
    }
    return std::nullopt;
}

} // namespace UINavigationControllerExt
