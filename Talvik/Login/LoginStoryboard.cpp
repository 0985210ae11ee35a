/*
 * Describes the login flow as a storyboard, and the segue by which another storyboard opens it.
 * The navigation controller is the initial scene with the e-mail screen as its root; the password
 * screen is reached through the link screen and can unwind one step to it or two steps to the
 * e-mail screen.
 */
#include "Talvik/Login/LoginStoryboard.h"

#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/Login/LoginLinkViewController.h"
#include "Talvik/Login/LoginNavigationController.h"
#include "Talvik/Login/LoginPasswordViewController.h"

std::shared_ptr<UIStoryboard> LoginStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<LoginNavigationController>()
        .scene<LoginEmailViewController>()
        .scene<LoginLinkViewController>()
        .scene<LoginPasswordViewController>()
        .initial<LoginNavigationController>()
        .root<LoginNavigationController, LoginEmailViewController>()
        .show<LoginEmailViewController, LoginLinkViewController>()
        .show<LoginLinkViewController, LoginPasswordViewController>()
        .unwind<LoginPasswordViewController, LoginLinkViewController>(QStringLiteral("unwindToLoginLinkViewController"))
        .unwind<LoginPasswordViewController, LoginEmailViewController>(
            QStringLiteral("unwindToLoginEmailViewController"))
        .build();
}

UIStoryboard::Segue LoginStoryboard::loginSegue(QString identifier)
{
    UIStoryboard::Segue segue;
    segue.identifier = std::move(identifier);
    segue.kind = UIStoryboardSegue::Kind::presentModally;
    // Runs when the factory is called, not while the segue is being described, so describing it
    // creates no login screen.
    segue.destinationFactory = [] { return storyboard()->instantiateInitialViewController(); };
    segue.presentationStyle = UIModalPresentationStyle::fullScreen;
    return segue;
}
