/*
 * Turns the object a caller presents into the inputs of the games screen, and declares the
 * storyboard that pairs the stack with that screen. The object is a variant, so at most one branch
 * applies, and the empty alternative leaves the screen's inputs as they were. So does an object
 * whose link cannot be built.
 */
#include "Talvik/Games/GamesStoryboard.h"

#include "Talvik/Games/GameDashboardViewController.h"

void GamesNavigationController::viewWillPresent(const GamesObject &object)
{
    auto screen = std::dynamic_pointer_cast<GameDashboardViewController>(topViewController());
    if (!screen)
        return;
    if (const auto *invite = std::get_if<GameInviteModel>(&object)) {
        if (const auto url = GameURLUtil::createURL(*invite))
            screen->game = DashboardGame{invite->game, *url};
    } else if (const auto *room = std::get_if<Room>(&object)) {
        if (const auto url = GameURLUtil::createURL(*room))
            screen->game = DashboardGame{room->game, *url};
    } else if (const auto *page = std::get_if<DashboardGame>(&object)) {
        screen->game = *page;
    } else if (const auto *inCall = std::get_if<GameInCallData>(&object)) {
        // The "videocall" flag travels in extra and decides whether the link carries
        // videocall=true.
        const auto url = GameURLUtil::createURL(inCall->room, inCall->extra.contains(QStringLiteral("videocall")));
        if (!url)
            return;
        screen->game = DashboardGame{inCall->room.game, *url};
        screen->delegate = inCall->delegate;
        screen->extra = inCall->extra;
    }
}

std::shared_ptr<UIStoryboard> GamesStoryboard::makeStoryboard()
{
    // viewWillPresent relies on this root pairing: with another controller on top its cast fails
    // and the object is ignored.
    return UIStoryboard::Builder(name())
        .scene<GamesNavigationController>()
        .scene<GameDashboardViewController>()
        .root<GamesNavigationController, GameDashboardViewController>()
        .initial<GamesNavigationController>()
        .build();
}
