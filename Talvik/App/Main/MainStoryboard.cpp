#include "Talvik/App/Main/MainStoryboard.h"

#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/App/Main/TabRootControllers.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/Login/LoginLinkViewController.h"
#include "Talvik/Login/LoginNavigationController.h"
#include "Talvik/Login/LoginPasswordViewController.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/PostDetail/MediaPageViewController.h"
#include "Talvik/PostDetail/MediaViewController.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"

std::shared_ptr<UIStoryboard> MainStoryboard::makeStoryboard()
{
    // The login flow opens in its navigation controller, with the e-mail screen first.
    UIStoryboard::Segue toLogin;
    toLogin.identifier = UIStoryboard::Builder::identifier<MainTabBarController, LoginEmailViewController>();
    toLogin.kind = UIStoryboardSegue::Kind::presentModally;
    toLogin.destination = UITypeName::of<LoginNavigationController>();
    toLogin.presentationStyle = UIModalPresentationStyle::fullScreen;

    // The feed sends the person back to the login flow after a logout or a refused session.
    UIStoryboard::Segue feedToLogin = toLogin;
    feedToLogin.identifier = UIStoryboard::Builder::identifier<FeedTableViewController, LoginEmailViewController>();

    // A post in full and the media screens, opened from the feed, from a notification and from the post itself.
    const auto shown = [](QString identifier, UIStoryboard::Factory factory) {
        UIStoryboard::Segue segue;
        segue.identifier = std::move(identifier);
        segue.kind = UIStoryboardSegue::Kind::show;
        segue.destinationFactory = std::move(factory);
        return segue;
    };
    const auto postDetail = [] { return std::make_shared<PostDetailViewController>(); };

    return UIStoryboard::Builder(name())
        .scene<MainTabBarController>()
        .scene<FeedNavigationController>()
        .scene<ShareViewController>()
        .scene<ContactsNavigationController>()
        .scene<TidewellNavigationController>()
        .scene<LoginNavigationController>()
        .scene<LoginEmailViewController>()
        .scene<LoginLinkViewController>()
        .scene<LoginPasswordViewController>()
        .initial<MainTabBarController>()
        .relationship(UITypeName::of<MainTabBarController>(),
                      {UITypeName::of<FeedNavigationController>(), UITypeName::of<ShareViewController>(),
                       UITypeName::of<ContactsNavigationController>(), UITypeName::of<TidewellNavigationController>()})
        .root<LoginNavigationController, LoginEmailViewController>()
        .segue(toLogin)
        .segue(feedToLogin)
        .segue(
            shown(UIStoryboard::Builder::identifier<FeedTableViewController, PostDetailViewController>(), postDetail))
        .segue(shown(UIStoryboard::Builder::identifier<NotificationsTableViewController, PostDetailViewController>(),
                     postDetail))
        .segue(shown(UIStoryboard::Builder::identifier<FeedTableViewController, MediaPageViewController>(),
                     [] { return std::make_shared<MediaPageViewController>(); }))
        .segue(shown(UIStoryboard::Builder::identifier<FeedTableViewController, PendingPostTableViewController>(),
                     [] { return std::make_shared<PendingPostTableViewController>(); }))
        .segue(shown(UIStoryboard::Builder::identifier<PostDetailViewController, MediaViewController>(),
                     [] { return std::make_shared<MediaViewController>(); }))
        .show<LoginEmailViewController, LoginLinkViewController>()
        .show<LoginLinkViewController, LoginPasswordViewController>()
        .unwind<LoginPasswordViewController, LoginLinkViewController>(QStringLiteral("unwindToLoginLinkViewController"))
        .unwind<LoginPasswordViewController, LoginEmailViewController>(
            QStringLiteral("unwindToLoginEmailViewController"))
        .build();
}
