/*
 * Shows a one-button alert from a queued main-queue task, holding the screen only weakly while it
 * waits.
 */
#include "Ombrine/Program/ErrorAlert.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIViewController.h"

namespace ErrorAlert {

void show(UIViewController &screen, const QString &title, const QString &message, const QString &actionTitle,
          std::function<void(UIViewController &)> afterwards)
{
    const std::weak_ptr<UIViewController> weak = screen.weak_from_this();
    // The raw pointer is used only inside the guarded callbacks, which are tied to the weak
    // pointer.
    UIViewController *shown = &screen;
    MainQueue::async(
        Platform::guarded(weak, [weak, shown, title, message, actionTitle, afterwards = std::move(afterwards)] {
            auto alert = std::make_shared<UIAlertController>(title, message, UIAlertController::Style::alert);
            // Guarded a second time because the button can be pressed long after the alert was
            // built. The action calls afterwards unchecked, so it must hold a function.
            alert->addAction(UIAlertAction::make(
                actionTitle, UIAlertAction::Style::defaultStyle,
                Platform::guarded(weak, [shown, afterwards](UIAlertAction &) { afterwards(*shown); })));
            shown->present(alert, true);
        }));
}

} // namespace ErrorAlert
