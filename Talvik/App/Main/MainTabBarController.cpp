/*
 * Runs the main tab bar: which tabs show, what a tap or a notification selects, and what covers
 * the tabs when nobody is logged in or the subscription is paused. Loading the view captures the
 * four tab roots in a MainControllers, and later changes set a bit there and rebuild the visible
 * tabs from it. Most notifications are followed only between appearing and disappearing, so each
 * appearance also catches up with what may have changed meanwhile.
 */
#include "Talvik/App/Main/MainTabBarController.h"
#include "Talvik/Games/GameModels.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Main/TabTitleable.h"
#include "Talvik/App/Modal/ModalViewController.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Login/LoginEmailViewController.h"
#include "Talvik/Login/PausedModalViewController.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/Tidewell/TidewellViewController.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QToolButton>

void MainTabBarController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    setDelegate(std::dynamic_pointer_cast<UITabBarControllerDelegate>(shared_from_this()));
    // Must come before showEnabledTabs, which narrows the tab bar's list: read afterwards, a
    // hidden tab's controller would be lost and could not be shown later.
    controllers.emplace(*this);
    showEnabledTabs();
    setupTabTitles();
    // The pages opened on every tab, shown or not, belong to the account that has gone: each tab starts again
    // from its first screen.
    registerFor(NotificationNameExt::logout(), [this] {
        // A root that is not a navigation controller is passed over. This observer stays when the
        // tab bar disappears, so a logout behind a covering screen still resets the tabs.
        for (MainControllers::Tab tab : {MainControllers::Tab::feed, MainControllers::Tab::share,
                                         MainControllers::Tab::contact, MainControllers::Tab::tidewell})
            if (const auto stack = std::dynamic_pointer_cast<UINavigationController>(controllers->controller(tab)))
                stack->popToRootViewController(false);
    });
    if (!APIUserContext::hasSession())
        return;
    // The login's account is made now: screens that follow accounts attach to it.
    Account *account = Account::current();
    if (!account)
        return;
    const AppFeatures &features = AppFeatures::shared();
    // The profile is fetched only if no user is stored, while the contacts are loaded each time
    // the view loads with an account.
    if (!Store::User::current())
        features.profile->loadProfile(*account);
    features.contacts->loadContacts(*account);
}

void MainTabBarController::viewWillAppear(bool animated)
{
    UITabBarController::viewWillAppear(animated);
    tabBar()->setTintColor(UIColor::brandAccessible());
    // Blocks capture a weak pointer: the observers go in viewWillDisappear, but a post may already be under way.
    std::weak_ptr<MainTabBarController> weak = std::static_pointer_cast<MainTabBarController>(shared_from_this());
    registerFor(NotificationNameExt::toggleTabTidewell(), [weak] {
        if (auto self = weak.lock())
            self->toggleTabTidewell();
    });
    registerFor(NotificationNameExt::showTab(), [weak](const MainControllers::Tab &tab) {
        if (auto self = weak.lock())
            self->show(tab);
    });
    // The tablet user's id, or nothing.
    registerFor(NotificationNameExt::showTabTidewell(), [weak](const std::optional<qint64> &grandmaId) {
        if (auto self = weak.lock())
            self->onShowTabTidewell(grandmaId);
    });
    registerFor(NotificationNameExt::gameInvite(), [weak](const GameInviteModel &invite) {
        if (auto self = weak.lock())
            self->onShowGameInvite(invite);
    });
    // The registration after a login (or at a launch) reports a pause while the tabs are already on screen.
    registerFor(NotificationNameExt::servicePausedUpdated(), [weak] {
        if (auto self = weak.lock())
            self->coverIfPaused();
    });
    // A registration while the tab bar was covered switched the daily activity without it hearing.
    const bool shown =
        controllers && (controllers->enabled & MainControllers::rawValue(MainControllers::Tab::tidewell));
    // The toggle copies the setting rather than flipping the bit, so a repeated call does no harm.
    // With the bit off and the setting on, this adds the tab.
    if (controllers && shown != Defaults::tidewellEnabled())
        toggleTabTidewell();
}

void MainTabBarController::viewWillDisappear(bool animated)
{
    UITabBarController::viewWillDisappear(animated);
    unregisterFrom(NotificationNameExt::toggleTabTidewell());
    unregisterFrom(NotificationNameExt::showTab());
    unregisterFrom(NotificationNameExt::showTabTidewell());
    unregisterFrom(NotificationNameExt::gameInvite());
    unregisterFrom(NotificationNameExt::servicePausedUpdated());
}

void MainTabBarController::viewDidAppear(bool animated)
{
    UITabBarController::viewDidAppear(animated);
    // Checked at each appearance, so returning to the tabs still without a session opens the login
    // again.
    if (APIUserContext::hasSession()) {
        coverIfPaused();
        return;
    }
    performUnguardedSegue<LoginEmailViewController>(*this);
}

void MainTabBarController::coverIfPaused()
{
    // Both an appearance and a notification lead here; the last condition keeps a second cover
    // from being presented over the first, or over another presented screen.
    if (APIUserContext::hasSession() && Defaults::pausedSubscription() && !presentedViewController())
        ModalViewController::show<PausedModalViewController>(*this, false);
}

void MainTabBarController::setupTabTitles()
{
    // Every tab root gets its title, shown or not, so a tab the server enables later is not left untitled.
    for (MainControllers::Tab tab : {MainControllers::Tab::feed, MainControllers::Tab::share,
                                     MainControllers::Tab::contact, MainControllers::Tab::tidewell}) {
        // Looked up through the tab set, since the tab bar's own list holds only the enabled
        // roots.
        const auto controller = controllers ? controllers->controller(tab) : nullptr;
        if (const auto *titled = dynamic_cast<const TabTitleable *>(controller.get()))
            controller->tabBarItem().setTitle(titled->titleText());
    }
    tabBar()->setTitleFont(UIFont::tabTitle());
}

bool MainTabBarController::shouldSelect(UITabBarController &, UIViewController &controller)
{
    // The share tab acts as a button: it opens the share choice, and refusing the selection leaves
    // the current tab in place.
    if (controllers && controllers->shareController().get() == &controller) {
        AppFeatures::shared().share->openShareDecision();
        return false;
    }
    // A second tap on the feed tab or the daily-activity tab, while its own screen is on top, reloads that screen.
    if (selectedViewController().get() == &controller) {
        UIViewController &top = UIViewControllerExt::topmostViewController(controller);
        if (auto *feed = dynamic_cast<FeedTableViewController *>(&top))
            feed->tapToReload();
        else if (auto *tidewell = dynamic_cast<TidewellViewController *>(&top))
            tidewell->refresh();
    }
    return true;
}

void MainTabBarController::toggleTabTidewell()
{
    if (!controllers)
        return;
    if (Defaults::tidewellEnabled())
        controllers->enable(MainControllers::Tab::tidewell);
    else
        controllers->disable(MainControllers::Tab::tidewell);
    // The bit changes at once but the tabs are rebuilt in a later turn of the main queue. After
    // two quick toggles both rebuilds read the final bits, and the guard drops them if this
    // controller has gone.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] { showEnabledTabs(); }));
}

void MainTabBarController::show(MainControllers::Tab tab)
{
    if (!controllers)
        return;
    const auto controller = controllers->controller(tab);
    // The lookup also returns the controller of a disabled tab, so only one now in the tab bar may
    // be selected.
    if (contains(controller))
        setSelectedViewController(controller);
}

void MainTabBarController::onShowTabTidewell(std::optional<qint64> grandmaId)
{
    if (!controllers)
        return;
    const auto navigation =
        std::dynamic_pointer_cast<UINavigationController>(controllers->controller(MainControllers::Tab::tidewell));
    // The emptiness check must precede front() below, which needs at least one controller on the
    // stack.
    if (!navigation || !contains(navigation) || navigation->viewControllers().empty())
        return;
    auto *screen = dynamic_cast<TidewellViewController *>(navigation->viewControllers().front().get());
    if (!screen)
        return;
    // Set before the tab is selected, so the screen already holds the id if selecting makes it
    // appear. Without an id, this clears an earlier request.
    screen->requestedGrandmaId = grandmaId;
    show(MainControllers::Tab::tidewell);
}

void MainTabBarController::onShowGameInvite(const GameInviteModel &invite)
{
    AppFeatures::shared().games->showGameInvite(invite, shared_from_this());
}

// Has no effect before the view has loaded. For tidewell the change holds only until the next
// toggle or appearance, which brings the bit back in line with the setting.
void MainTabBarController::enable(MainControllers::Tab tab)
{
    if (!controllers)
        return;
    controllers->enable(tab);
    showEnabledTabs();
}

void MainTabBarController::disable(MainControllers::Tab tab)
{
    if (!controllers)
        return;
    controllers->disable(tab);
    showEnabledTabs();
}

void MainTabBarController::showEnabledTabs()
{
    // Read before the list is replaced, so that the user stays on the same tab if it is still
    // shown; if it was just disabled, the choice is left to the tab bar.
    const auto selected = selectedViewController();
    setViewControllers(controllers->viewControllers());
    if (selected && contains(selected))
        setSelectedViewController(selected);
    tabBar()->setTitleFont(UIFont::tabTitle());
}

bool MainTabBarController::contains(const UIViewController::Ptr &controller) const
{
    const auto tabs = viewControllers();
    // Null never counts as contained, so callers can pass a lookup's result without checking it.
    return controller && std::find(tabs.begin(), tabs.end(), controller) != tabs.end();
}
