#pragma once

#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackViewController.h"

// The after-call feedback form in its navigation controller.
struct VideochatFeedbackStoryboard
    : StoryboardInitialControllerPresentable<VideochatFeedbackStoryboard, VideochatFeedbackNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();

    // The segue of another storyboard that presents the form from its scene `From`; it is named after the form.
    template <class From>
    static UIStoryboard::Segue segueToFeedback()
    {
        UIStoryboard::Segue segue;
        segue.identifier = UIStoryboard::Builder::identifier<From, VideochatFeedbackViewController>();
        segue.kind = UIStoryboardSegue::Kind::presentModally;
        segue.destinationFactory = [] {
            return storyboard()->template instantiate<VideochatFeedbackNavigationController>();
        };
        return segue;
    }
};
