#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackHandOff.h"

class VideochatFeedbackNavigationController;

// The feedback form opens for one ended call, from the screen that placed it.
template <>
struct UIRoute<VideochatFeedbackNavigationController> {
    using Input = VideochatFeedbackPrompt;
};
