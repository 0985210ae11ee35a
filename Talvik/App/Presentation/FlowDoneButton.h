#pragma once

#include <functional>

class UINavigationController;
class UIViewController;

// A flow presented over the app gets Done on its first screen: Done closes it through `done`, and so does Esc,
// which on a pushed screen goes back first, as Back does.
void addFlowDoneButton(UINavigationController &flow, UIViewController &first, std::function<void()> done);
