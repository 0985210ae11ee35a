#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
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

void VideochatOutgoingStoryboard::present(const VideochatOutgoingCall &call)
{
    auto flow = std::dynamic_pointer_cast<VideochatOutgoingNavigationController>(
        storyboard()->instantiateInitialViewController());
    if (!flow)
        return;
    flow->viewWillPresent(call);
    // The call is placed before its screen is built: the backend and the media server work while it is.
    if (auto screen = std::dynamic_pointer_cast<VideochatOutgoingViewController>(flow->topViewController()))
        screen->placeCall();
    // The window appears once the call rings back (or shortly after being asked for, whatever the call does): its
    // first paint would otherwise hold up the replies that make the call ring.
    TopLevelPresentable::presentInDesktopWindow(flow, VideochatStoryboard::windowSize,
                                                LocalizedString::Videochat::title(), true, {}, heldAtMost);
}
