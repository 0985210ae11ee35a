#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"

#include <QSize>

// The screens of an answered incoming call: the in-call screen in its navigation controller, in a desktop window of
// the call's own.
struct VideochatStoryboard
    : StoryboardInitialControllerPresentable<VideochatStoryboard, VideochatNavigationController> {
    // A landscape window, as the other side's picture is.
    static constexpr QSize windowSize{800, 600};

    static std::shared_ptr<UIStoryboard> makeStoryboard();

    // Opens the call's window with the in-call screen given `transfer`; while that call's window is up already it is
    // only brought to the front.
    static void present(const VideochatTransfer &transfer);
    // The call flow on screen now, if any.
    static std::shared_ptr<VideochatNavigationController> shownFlow();
};
