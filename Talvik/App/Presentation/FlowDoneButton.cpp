/*
 * Gives a flow's first screen two ways out, a left bar button and Esc, both ending in the same
 * `done` callback.
 */
#include "Talvik/App/Presentation/FlowDoneButton.h"

#include "Core/Localization/LocalizedString.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"

#include <QShortcut>

void addFlowDoneButton(UINavigationController &flow, UIViewController &first, std::function<void()> done)
{
    first.navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::done(), UIBarButtonItem::Style::plain, Platform::guarded(&flow, done)));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), flow.view());
    // With three screens on the stack, Esc pops to two, then to one, and the next press runs
    // `done`.
    QObject::connect(escape, &QShortcut::activated, &flow, [&flow, done] {
        if (flow.viewControllers().size() > 1)
            flow.popViewController(true);
        else
            done();
    });
}
