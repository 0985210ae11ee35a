#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"

#include <chrono>

// A call placed by the relative: the outgoing call screen, then the in-call screen, in a window of their own.
struct VideochatOutgoingStoryboard
    : StoryboardInitialControllerPresentable<VideochatOutgoingStoryboard, VideochatOutgoingNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
    // How long the flow's window waits for the call to ring back before it appears anyway.
    static constexpr std::chrono::milliseconds heldAtMost{100};
    // Shows the flow in a desktop window of its own, which the person may resize, maximise or minimise.
    static void present(const VideochatOutgoingCall &call);
};
