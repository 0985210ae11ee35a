#pragma once

#include "Core/Module/Feedback/Feedback.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Settings/Feedback/FeedbackFormRoute.h"
#include "Talvik/TargetType/PlatformAPI.h"

#include <optional>

class Button;
class StyledLabel;
class UITextView;

// The relative's free-text feedback, sent with the survey answer when the feed's card gave one. Only a sent
// feedback moves the prompt schedule and thanks the relative; a failed one keeps the form and its text.
class FeedbackFormViewController : public UIViewController,
                                   public PlatformAPIConsumer,
                                   public SeguePerformable,
                                   public virtual StoryboardControllerInstantiable,
                                   public UIRouteDestination<FeedbackFormViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override;
    std::optional<Feedback::Source> source;
    std::optional<Feedback::Sentiment> sentiment;

    // The text as it will be sent: the question and answer first when an answer was given.
    static QString message(const QString &text, const std::optional<Feedback::Sentiment> &sentiment);

    void onTapSubmit();
    void showCancelAlert();
    QString textViewTrimmed() const;
    bool isSending() const { return sending; }

    StyledLabel *titleLabel = nullptr;
    StyledLabel *descriptionLabel = nullptr;
    UITextView *textView = nullptr;
    Button *submitButton = nullptr;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void updateSubmit();
    void closeViewController();

    bool sending = false;
};
