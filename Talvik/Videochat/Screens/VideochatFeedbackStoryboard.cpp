/*
 * Makes the feedback form and its navigation controller available as scenes, with the navigation
 * controller as the entry point.
 */
#include "Talvik/Videochat/Screens/VideochatFeedbackStoryboard.h"

std::shared_ptr<UIStoryboard> VideochatFeedbackStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<VideochatFeedbackNavigationController>()
        .scene<VideochatFeedbackViewController>()
        .initial<VideochatFeedbackNavigationController>()
        .build();
}
