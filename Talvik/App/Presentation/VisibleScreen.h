#pragma once

#include "Platform/UI/UIViewController.h"

class UINavigationController;

// A feature's screen opened from a link, a notice or a push, over the screen the person sees.
namespace VisibleScreen {

// Pushes the screen onto the navigation stack the person sees, or presents it in a stack of its own. False when
// there is no window to show it in.
bool show(const UIViewController::Ptr &screen);

// The navigation stack holding the screen the person sees; none when that screen is in no stack.
UINavigationController *visibleStack();

} // namespace VisibleScreen
