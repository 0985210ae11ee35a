/*
 * Declares the password step of the login: a form whose widgets are made in viewDidLoad, and which
 * sends its request with the address held in email.
 */
#pragma once

#include "Core/API/TargetType/SessionAPI.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/Login/LoadingFocus.h"
#include "Talvik/Settings/SupportCallable.h"

#include <optional>

class Button;
class QScrollArea;
class StyledLabel;
class TextField;
class UIActivityIndicatorView;
class CallSupportButton;
class UIButton;

// Logging in by typing the password of the address from the e-mail step.
class LoginPasswordViewController : public UIViewController,
                                    public KeyboardAdjustable,
                                    public SessionAPIConsumer,
                                    public SupportCallable {
    Q_OBJECT
public:
    // This and the other widget pointers are null until viewDidLoad has run, so code that may come
    // earlier has to check them, as password() does.
    UIActivityIndicatorView *loadingIndicator = nullptr;
    TextField *passwordTextField = nullptr;
    StyledLabel *enterPasswordLabel = nullptr;
    Button *continueButton = nullptr;
    StyledLabel *forgotPasswordLabel = nullptr;
    CallSupportButton *callSupportButton = nullptr;
    // Not filled by this class; when it is unset, the request carries an empty string in its
    // place.
    std::optional<QString> email;

    std::optional<QString> password() const;
    void onTapContinue();
    void onTapCallSupport();
    void showLoading(bool loading);

    QScrollArea *scrollArea = nullptr;

    // The form's column scrolls clear of the on-screen keyboard, keeping callSupportButton above it.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // A member rather than a local, so that the call that ends the loading look reaches the same
    // object as the one that began it.
    LoadingFocus loadingFocus;
};
