#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackHandOff.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackRoute.h"

#include <functional>
#include <memory>
#include <optional>

class Button;
class QScrollArea;
class StyledLabel;
class UIBarButtonItem;
class UIButton;
class UISegmentedControl;

// Asks the relative how good a placed call was: Bad, Okay or Good, and for Bad or Okay whether the audio or the
// video needs improvement. Send Feedback, Cancel and Don't ask me again each send the feedback and close the form;
// the outcome reaches the screen that opened the form as a banner notification, also when it arrives after the
// form has gone. Don't ask me again also switches the question off, here only once the server has taken it.
class VideochatFeedbackViewController : public UIViewController,
                                        public VideochatAPIConsumer,
                                        public UITableViewDataSource,
                                        public UITableViewDelegate,
                                        public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    QScrollArea *scrollView = nullptr;
    StyledLabel *videoCallFeedbackLabel = nullptr;
    StyledLabel *improveQualityLabel = nullptr;
    StyledLabel *callQualityQuestionLabel = nullptr;
    StyledLabel *whatNeedsImprovementLabel = nullptr;
    Button *sendFeedbackButton = nullptr;
    UIButton *dontAskAgainButton = nullptr;
    std::shared_ptr<UIBarButtonItem> cancelBarButton;
    UITableView *radioTableView = nullptr;
    UISegmentedControl *qualitySegmentedControl = nullptr;
    // Handed over before the form shows; a form without it closes at once and sends nothing.
    std::optional<VideochatFeedback> feedback;
    // The screen that opened the form, which alone shows its banners.
    std::weak_ptr<UIViewController> presenter;

    void localizeText();
    void segmentIndexChanged(int index);
    void onSubmitFeedback();
    void onCancel();
    void onTouchDontAskAgain();
    // Sends the feedback; the completion runs on success only; then the form closes, whatever the outcome.
    void submitFeedback(std::function<void()> completion, const VideochatFeedback &sent);

    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // Posts a banner notification for the presenter.
    void post(const Platform::NotificationEvent<VideochatFeedbackBanner> &name, const QString &text,
              const QColor &color) const;
};

// The form's navigation controller, opened from the screen the call was placed from, which hands it the prompt.
class VideochatFeedbackNavigationController
    : public UINavigationController,
      public StoryboardControllerPresentable<std::optional<VideochatFeedbackPrompt>>,
      public UIRouteDestination<VideochatFeedbackNavigationController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { viewWillPresent(input); }
    VideochatFeedbackNavigationController();
    void viewWillPresent(const std::optional<VideochatFeedbackPrompt> &sender) override;
};
