/*
 * Ties the sign-up steps into one flow. The storyboard lays down the order from required details
 * to optional details to photo, and viewWillPresent puts the fetched invitation into the first of
 * them. The last step returns through a named unwind action, which ends the flow.
 */
#include "Talvik/Invite/InviteSignUpNavigationController.h"

#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"
#include "Talvik/Invite/InviteSignUpRequiredInfoViewController.h"

InviteSignUpNavigationController::InviteSignUpNavigationController()
{
    // The name must equal the one given to unwind() in makeStoryboard, since the two are matched
    // by this string.
    addUnwindAction(QStringLiteral("unwindToInviteSignUpNavigationController"),
                    &InviteSignUpNavigationController::unwindToInviteSignUpNavigationController);
}

void InviteSignUpNavigationController::viewWillPresent(const FetchedInvitePtr &invite)
{
    // The storyboard makes this screen the root, so it is on top before anything is pushed.
    if (auto first = std::dynamic_pointer_cast<InviteSignUpRequiredInfoViewController>(topViewController()))
        first->invitedObject = invite;
}

void InviteSignUpNavigationController::unwindToInviteSignUpNavigationController(UIStoryboardSegue &)
{
    // Posted before the dismissal starts, so observers learn of the login while the flow still
    // covers the login screens.
    NotificationCenterExt::post(NotificationNameExt::loginSuccess());
    dismiss(true);
}

std::shared_ptr<UIStoryboard> InviteSignUpStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<InviteSignUpNavigationController>()
        .scene<InviteSignUpRequiredInfoViewController>()
        .scene<InviteSignUpOptionalInfoViewController>()
        .scene<InviteSignUpProfilePhotoViewController>()
        .initial<InviteSignUpNavigationController>()
        .root<InviteSignUpNavigationController, InviteSignUpRequiredInfoViewController>()
        .show<InviteSignUpRequiredInfoViewController, InviteSignUpOptionalInfoViewController>()
        .show<InviteSignUpOptionalInfoViewController, InviteSignUpProfilePhotoViewController>()
        .unwind<InviteSignUpProfilePhotoViewController, InviteSignUpNavigationController>(
            QStringLiteral("unwindToInviteSignUpNavigationController"))
        .build();
}
