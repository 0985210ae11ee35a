#include "Talvik/Settings/Profile/ProfileNavigationController.h"

#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"

#include <QShortcut>

void ProfileNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    registerFor(NotificationNameExt::logout(), [this] {
        UIViewController *presenter = presentingViewController();
        (presenter ? presenter : this)->dismiss(true);
    });
}

void ProfileNavigationController::viewWillPresent(const std::monostate &)
{
    auto profile = std::dynamic_pointer_cast<ProfileTableViewController>(topViewController());
    if (!profile)
        return;
    profile->navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::done(), UIBarButtonItem::Style::plain, Platform::guarded(this, [this] { onTapDone(); })));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view());
    connect(escape, &QShortcut::activated, this, [this] {
        // Esc closes a pushed screen first, as Back does.
        if (viewControllers().size() > 1)
            popViewController(true);
        else
            onTapDone();
    });
}

void ProfileNavigationController::onTapDone()
{
    dismiss(true);
}
