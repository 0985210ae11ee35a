#pragma once

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <memory>
#include <vector>

// Every window that shows: the layers of the phone-sized screen, then the desktop windows of their own (a call's
// window), minimised ones included.
inline std::vector<std::shared_ptr<UIWindow>> shownWindows()
{
    std::vector<std::shared_ptr<UIWindow>> shown;
    for (const auto &each : UIApplication::shared().windows())
        if (!each->isHidden())
            shown.push_back(each);
    for (const auto &each : UIWindow::desktopWindows())
        if (!each->isHidden())
            shown.push_back(each);
    return shown;
}

// The controller of type T shown in any window: a window's root, what it presents, and the stacks in between; none
// while it is being dismissed.
template <class T>
T *shownController()
{
    for (const auto &each : shownWindows()) {
        for (auto at = each->rootViewController(); at; at = at->presentedViewController()) {
            if (auto *found = dynamic_cast<T *>(at.get()); found && !at->isBeingDismissed())
                return found;
            if (auto *stack = dynamic_cast<UINavigationController *>(at.get()))
                for (const auto &inStack : stack->viewControllers())
                    if (auto *found = dynamic_cast<T *>(inStack.get()); found && !at->isBeingDismissed())
                        return found;
        }
    }
    return nullptr;
}
