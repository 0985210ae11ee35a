#pragma once

#include "Core/Model/Enum/UserGender.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Invite/GenderPickerDelegate.h"
#include "Talvik/Invite/InviteInfo.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoRoute.h"
#include "Talvik/Settings/SupportCallable.h"
#include "Talvik/TargetType/InviteAPI.h"

#include <QDate>

#include <optional>

class Button;
class CallSupportButton;
class GenderPickerTextField;
class LabeledTextField;
class QScrollArea;
class StyledLabel;
class UIDatePicker;

// Step 2 of the sign-up: the optional phone number, birthday and gender, prefilled from the invitation, then the
// account is created and the new relative is logged in before the photo step.
class InviteSignUpOptionalInfoViewController : public UIViewController,
                                               public KeyboardAdjustable,
                                               public StoryboardControllerInstantiable,
                                               public InviteAPIConsumer,
                                               public SupportCallable,
                                               public SeguePerformable,
                                               public UITextFieldDelegate,
                                               public UIRouteDestination<InviteSignUpOptionalInfoViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { required = input; }
    LabeledTextField *phoneNumberTextField = nullptr;
    LabeledTextField *birthdayTextField = nullptr;
    GenderPickerTextField *genderTextField = nullptr;
    UIDatePicker *birthdayPicker = nullptr;
    QScrollArea *scrollArea = nullptr;
    StyledLabel *welcomeLabel = nullptr;
    StyledLabel *signUpLabel = nullptr;
    StyledLabel *optionalInfoLabel = nullptr;
    Button *continueButton = nullptr;
    StyledLabel *haveQuestionsLabel = nullptr;
    CallSupportButton *callSupportButton = nullptr;
    GenderPickerDelegate genderDelegate;
    // The calendar day that will be sent; none until the invitation or the person gives one.
    std::optional<QDate> birthdayDate;
    UITextField *activeTextField = nullptr;

    std::optional<RequiredInviteInfo> required;
    std::optional<OptionalInviteInfo> optional;
    std::optional<QString> token;

    void createAccount();
    void onBirthdayPickerValueChanged();
    void dismissKeyboard();
    void onTapCallSupport();

    // The desktop's first preferred language as "en-US"; "C" and "POSIX" count as "en-US". None without any.
    static std::optional<QString> preferredLanguage(const QStringList &uiLanguages);
    // The gender a text names, by its shown name or its raw value in any letter case; unknown for any other text.
    static UserGender genderNamed(const QString &text);

    bool textFieldShouldBeginEditing(UITextField &textField) override;
    void textFieldDidBeginEditing(UITextField &textField) override;

    // The form's column scrolls clear of the on-screen keyboard, keeping phoneNumberTextField above it.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupBirthdayPicker();
    void setupTextFields();
    void onTapBirthdayTextField();
    void showBirthday();
    void finishRegistration(bool registered);
};
