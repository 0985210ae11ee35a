#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackViewController.h"

// The after-call feedback form in its navigation controller.
struct VideochatFeedbackStoryboard
    : StoryboardInitialControllerPresentable<VideochatFeedbackStoryboard, VideochatFeedbackNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();

    // The segue of another storyboard that presents the form, in its navigation controller, from its scene `From`.
    template <class From>
    static UIStoryboard::Segue segueToFeedback()
    {
        UIStoryboard::Segue segue;
        segue.identifier = UIStoryboard::Builder::identifier<From, VideochatFeedbackNavigationController>();
        segue.kind = UIStoryboardSegue::Kind::presentModally;
        segue.destinationFactory = [] {
            return storyboard()->template instantiate<VideochatFeedbackNavigationController>();
        };
        return segue;
    }
};
