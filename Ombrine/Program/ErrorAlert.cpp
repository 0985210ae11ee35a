#include "Ombrine/Program/ErrorAlert.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIViewController.h"

namespace ErrorAlert {

void show(UIViewController &screen, const QString &title, const QString &message, const QString &actionTitle,
          std::function<void(UIViewController &)> afterwards)
{
    std::weak_ptr<UIViewController> weak = screen.weak_from_this();
    MainQueue::async([weak, title, message, actionTitle, afterwards = std::move(afterwards)] {
        const auto shown = weak.lock();
        if (!shown)
            return;
        auto alert = std::make_shared<UIAlertController>(title, message, UIAlertController::Style::alert);
        alert->addAction(
            UIAlertAction::make(actionTitle, UIAlertAction::Style::defaultStyle, [weak, afterwards](UIAlertAction &) {
                if (const auto screen = weak.lock())
                    afterwards(*screen);
            }));
        shown->present(alert, true);
    });
}

} // namespace ErrorAlert
