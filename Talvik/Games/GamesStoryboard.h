#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Games/GameURLUtil.h"

#include <variant>

// What a caller hands to the games screen: nothing (the dashboard), an invitation or a room (its play link), a page
// built by the caller, or a room played during a call.
using GamesObject = std::variant<std::monostate, GameInviteModel, Room, DashboardGame, GameInCallData>;

// The games screen's stack: turns the caller's object into the screen's inputs before the screen loads.
class GamesNavigationController : public UINavigationController, public StoryboardControllerPresentable<GamesObject> {
    Q_OBJECT
public:
    void viewWillPresent(const GamesObject &object) override;
};

struct GamesStoryboard : StoryboardInitialControllerPresentable<GamesStoryboard, GamesNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
