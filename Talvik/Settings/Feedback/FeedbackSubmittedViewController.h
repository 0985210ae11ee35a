/*
 * Holds what a finished feedback form leaves behind: the source handed in through receive(), with
 * the labels and the button that show the thanks.
 */
#pragma once

#include "Core/Module/Feedback/Feedback.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedRoute.h"

#include <optional>

class Button;
class StyledLabel;

// The thanks after a sent feedback; Close goes back to where the form was opened.
class FeedbackSubmittedViewController : public UIViewController,
                                        public SeguePerformable,
                                        public virtual StoryboardControllerInstantiable,
                                        public UIRouteDestination<FeedbackSubmittedViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { source = input; }
    // Empty until receive() has run, so code that reads it has to allow for no source.
    std::optional<Feedback::Source> source;

    void onTapClose();

    // The pointers start null and must not be used before the widgets are made.
    StyledLabel *labelThankYou = nullptr;
    StyledLabel *labelThankYouMsg = nullptr;
    Button *buttonClose = nullptr;

protected:
    void loadView() override;
    void viewDidLoad() override;
};
