#pragma once

#include "Platform/UI/UIRoute.h"
#include "Platform/UI/UITypeName.h"
#include "Platform/UI/UIViewController.h"

#include <functional>
#include <optional>
#include <vector>

class UINavigationController;

namespace UIViewControllerExt {

// The screen on top as the user sees it, starting from `controller` (usually the key window's root): the visible
// screen of a navigation controller, the selected tab of a tab bar controller, an alert's presenter in place of the
// alert, otherwise whatever the controller presents. Never absent.
UIViewController &topmostViewController(UIViewController &controller);

// "Source->Destination" from the runtime class of `controller` and the given type.
template <class Destination>
QString identifierForSegueTo(const UIViewController &controller)
{
    return controller.typeName() + QStringLiteral("->") + UITypeName::of<Destination>();
}

template <class Source>
QString identifierForSegueFrom(const UIViewController &controller)
{
    return UITypeName::of<Source>() + QStringLiteral("->") + controller.typeName();
}

// Performs the segue named after `controller` and `Destination`, which takes no input.
template <class Destination>
requires(!UIRouted<Destination>) void performSegueTo(UIViewController &controller)
{
    controller.performSegue(identifierForSegueTo<Destination>(controller));
}

// The same for a destination that takes an input (its route, UIRoute.h): it gets `input` before it is shown.
template <UIRouted Destination>
void performSegueTo(UIViewController &controller, const typename UIRoute<Destination>::Input &input)
{
    controller.performSegue(identifierForSegueTo<Destination>(controller), UIRouteInput::to<Destination>(input));
}

// The object attached to `controller` under the key when it is a T, else none.
template <class T>
std::optional<T> associatedObject(const UIViewController &controller, const QString &key)
{
    if (const T *typed = controller.associatedObjectAs<T>(key))
        return *typed;
    return std::nullopt;
}

} // namespace UIViewControllerExt

namespace UINavigationControllerExt {

// Pops back to the screen of type T nearest the top of the stack; none when there is no such screen.
std::optional<std::vector<UIViewController::Ptr>>
popToTopViewController(UINavigationController &navigation,
                       const std::function<bool(const UIViewController &)> &isOfType, bool animated = true);

template <class T>
std::optional<std::vector<UIViewController::Ptr>> popToTopViewController(UINavigationController &navigation,
                                                                         bool animated = true)
{
    return popToTopViewController(
        navigation, [](const UIViewController &c) { return dynamic_cast<const T *>(&c) != nullptr; }, animated);
}

} // namespace UINavigationControllerExt
