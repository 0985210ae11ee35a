#pragma once

#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/Login/LoadingFocus.h"
#include "Talvik/Settings/SupportCallable.h"
#include "Talvik/TargetType/AccountAPI.h"

#include <optional>

class Button;
class QScrollArea;
class StyledLabel;
class TextField;
class UIActivityIndicatorView;
class CallSupportButton;
class UIButton;

// The first login screen: the relative types the account's e-mail address; the backend says whether a sign-in link
// can be mailed, an invitation is waiting, or the address is unknown.
class LoginEmailViewController : public UIViewController,
                                 public KeyboardAdjustable,
                                 public AccountAPIConsumer,
                                 public SupportCallable,
                                 public SeguePerformable {
    Q_OBJECT
public:
    LoginEmailViewController();

    TextField *emailTextField = nullptr;
    UIActivityIndicatorView *loadingIndicator = nullptr;
    Button *continueButton = nullptr;
    StyledLabel *welcomeLabel = nullptr;
    StyledLabel *signInLabel = nullptr;
    StyledLabel *forgotLabel = nullptr;
    CallSupportButton *callSupportButton = nullptr;
    UIButton *sessionCheckButton = nullptr;
    QScrollArea *scrollArea = nullptr;
    // The field's text without white space or line breaks around it; none while the field is empty.
    std::optional<QString> email;

    void onTapContinue();
    void onEditingChangedEmail();
    void onTapSessionCheck();
    void onTapCallSupport();
    static bool isValidEmail(const QString &email);
    void showLoading(bool loading);
    void unwindToLoginEmailViewController(UIStoryboardSegue &segue);

    // The form's column scrolls clear of the on-screen keyboard, keeping continueButton above it.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    LoadingFocus loadingFocus;

    void sendLink(const QString &email, bool linkOnly);
    void fetchInvite(const QString &key, const QString &email);
    void showVerifyEmailAlert();
};
