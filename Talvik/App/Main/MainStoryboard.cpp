/*
 * Declares the scenes of the tab bar and its four roots, with the tab bar as the initial scene.
 */
#include "Talvik/App/Main/MainStoryboard.h"

#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Login/LoginStoryboard.h"

std::shared_ptr<UIStoryboard> MainStoryboard::makeStoryboard()
{
    // The relationship must list the roots as feed, share, contacts, tidewell: MainControllers
    // assigns tabs by position, so another order would put a controller under the wrong tab's bit.
    return UIStoryboard::Builder(name())
        .scene<MainTabBarController>()
        .scene<FeedNavigationController>()
        .scene<ShareViewController>()
        .scene<ContactsNavigationController>()
        .scene<TidewellNavigationController>()
        .initial<MainTabBarController>()
        .relationship(UITypeName::of<MainTabBarController>(),
                      {UITypeName::of<FeedNavigationController>(), UITypeName::of<ShareViewController>(),
                       UITypeName::of<ContactsNavigationController>(), UITypeName::of<TidewellNavigationController>()})
        // A logged-out start opens the login flow over the tabs.
        .segue(LoginStoryboard::segueToLogin<MainTabBarController>())
        .build();
}
