#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITabBarController.h"
#include "Talvik/App/Main/MainControllers.h"

#include <memory>
#include <optional>

// The app's main screen: the feed, sharing, contacts and (when the server enables it) daily-activity tabs. It sends
// a logged-out relative to the login, covers the app while the plan is paused, and switches tabs on request.
struct GameInviteModel;

class MainTabBarController : public UITabBarController,
                             public UITabBarControllerDelegate,
                             public Notifiable,
                             public SeguePerformable {
    Q_OBJECT
public:
    std::optional<MainControllers> controllers;

    bool shouldSelect(UITabBarController &, UIViewController &controller) override;
    void toggleTabTidewell();
    // Hands the requested tablet user (none: no request) to the daily activity screen and shows its tab.
    void onShowTabTidewell(std::optional<qint64> grandmaId);
    void onShowGameInvite(const GameInviteModel &invite);
    void setupTabTitles();
    void enable(MainControllers::Tab tab);
    void disable(MainControllers::Tab tab);
    void show(MainControllers::Tab tab);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The paused-plan card, while a session exists, the plan is paused and nothing covers the tabs yet.
    void coverIfPaused();
    void showEnabledTabs();
    bool contains(const UIViewController::Ptr &controller) const;
};
