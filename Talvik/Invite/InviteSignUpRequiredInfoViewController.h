#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Response/Invite/FetchedInvite.h"
#include "Talvik/Settings/SupportCallable.h"

class Button;
class CallSupportButton;
class LabeledTextField;
class QScrollArea;
class StyledLabel;

// Step 1 of the sign-up: the names and the address of the invitation, confirmed. The address is the invitation's
// and cannot be changed; without one in the invitation the field is empty and the step cannot go on.
class InviteSignUpRequiredInfoViewController : public UIViewController,
                                               public KeyboardAdjustable,
                                               public StoryboardControllerInstantiable,
                                               public SupportCallable,
                                               public SeguePerformable,
                                               public UITextFieldDelegate {
    Q_OBJECT
public:
    LabeledTextField *firstNameTextField = nullptr;
    LabeledTextField *lastNameTextField = nullptr;
    LabeledTextField *emailTextField = nullptr;
    QScrollArea *scrollArea = nullptr;
    StyledLabel *welcomeLabel = nullptr;
    StyledLabel *signUpLabel = nullptr;
    StyledLabel *createYourAccountLabel = nullptr;
    StyledLabel *haveQuestionsLabel = nullptr;
    CallSupportButton *callSupportButton = nullptr;
    Button *continueButton = nullptr;
    FetchedInvitePtr invitedObject;
    UITextField *activeTextField = nullptr;

    void onTapContinue();
    void onTapCallSupport();
    void dismissKeyboard();
    void continueToNextStep();

    bool textFieldShouldBeginEditing(UITextField &textField) override;
    bool textFieldShouldReturn(UITextField &textField) override;
    void prepare(UIStoryboardSegue &segue) override;

    // The form's column scrolls clear of the on-screen keyboard, keeping emailTextField above it.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupTextFields();
};
