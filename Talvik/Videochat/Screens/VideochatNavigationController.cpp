/*
 * Hides the navigation bar and copies the transfer into the top screen, doing nothing if that is
 * not a VideochatViewController.
 */
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"

#include "Talvik/Videochat/Screens/VideochatViewController.h"

VideochatNavigationController::VideochatNavigationController()
{
    setNavigationBarHidden(true);
}

void VideochatNavigationController::viewWillPresent(const VideochatTransfer &transfer)
{
    if (auto screen = std::dynamic_pointer_cast<VideochatViewController>(topViewController()))
        screen->transfer = transfer;
}
