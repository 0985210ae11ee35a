/*
 * Wraps the profile page for presentation: it hands over the account, adds the Done button, and
 * closes on a tap or a logout.
 */
#include "Talvik/Settings/Profile/ProfileNavigationController.h"

#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/App/Presentation/FlowDoneButton.h"
#include "Talvik/Settings/Profile/ProfileTableViewController.h"

void ProfileNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    registerFor(NotificationNameExt::logout(), [this] {
        UIViewController *presenter = presentingViewController();
        (presenter ? presenter : this)->dismiss(true);
    });
}

void ProfileNavigationController::viewWillPresent(const AccountRef &account)
{
    auto profile = std::dynamic_pointer_cast<ProfileTableViewController>(topViewController());
    if (!profile)
        return;
    // The profile page reads the account in its viewDidLoad and skips the server request without
    // one, so the account has to arrive before that.
    profile->receive(account);
    addFlowDoneButton(*this, *profile, [this] { onTapDone(); });
}

void ProfileNavigationController::onTapDone()
{
    dismiss(true);
}
