#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"

#include "Talvik/Videochat/Screens/VideochatViewController.h"

std::shared_ptr<UIStoryboard> VideochatOutgoingStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<VideochatOutgoingNavigationController>()
        .scene<VideochatOutgoingViewController>()
        .scene<VideochatViewController>()
        .initial<VideochatOutgoingNavigationController>()
        .show<VideochatOutgoingViewController, VideochatViewController>()
        .unwind<VideochatViewController, VideochatOutgoingNavigationController>(
            QStringLiteral("unwindToVideochatOutgoingNavigationControllerWithSegue:"))
        .build();
}
