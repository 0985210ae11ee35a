#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

// A navigation flow that takes over the window it is shown in and is never closed by its own dismiss call; a
// controller it presents (a picker, a menu) is still dismissed normally.
class DashboardNavigationController : public UINavigationController, public StoryboardControllerPresentable<> {
    Q_OBJECT
public:
    using UINavigationController::UINavigationController;

    void viewWillPresent(const std::monostate &) override { }
    // Does nothing, and runs no completion, while nothing is presented.
    void dismiss(bool animated, std::function<void()> completion = {}) override;

protected:
    void viewDidLoad() override;
};
