/*
 * Builds the password form and logs in with what is typed. The button and the Return key both lead
 * to onTapContinue, which shows the loading look and sends the e-mail address with the password.
 * The session in the reply goes to the keychain first; once it is stored, the current user and the
 * launched flag are set and the login-success notification goes out, on which the surrounding
 * navigation controller closes the flow. Success and failure alike end by lifting the loading
 * look.
 */
#include "Talvik/Login/LoginPasswordViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/SessionError.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QScrollArea>
#include <QVBoxLayout>

void LoginPasswordViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Also fills scrollArea, which scrollView() later hands to the keyboard adjustment.
    QVBoxLayout *column = LoginForm::column(view(), &scrollArea);
    enterPasswordLabel = new StyledLabel(LocalizedString::Login::enterPassword());
    enterPasswordLabel->setTextStyle(QStringLiteral("Title1"));
    enterPasswordLabel->setWordWrap(true);
    passwordTextField = new TextField;
    passwordTextField->setPlaceholder(LocalizedString::Login::password());
    passwordTextField->setSecureTextEntry(true);
    // The palette is copied, changed and set back, so its other colours stay as the field had
    // them.
    QPalette palette = passwordTextField->palette();
    palette.setColor(QPalette::Highlight, UIColor::brand());
    passwordTextField->setPalette(palette);
    continueButton = new Button;
    continueButton->setTitle(LocalizedString::Login::Continue::title());
    loadingIndicator = new UIActivityIndicatorView;
    forgotPasswordLabel = new StyledLabel(LocalizedString::Login::assistance());
    forgotPasswordLabel->setTextStyle(QStringLiteral("Body"));
    forgotPasswordLabel->setWordWrap(true);
    callSupportButton = new CallSupportButton(LocalizedString::Login::callSupport());

    column->addWidget(enterPasswordLabel);
    column->addWidget(passwordTextField);
    column->addWidget(continueButton);
    column->addWidget(loadingIndicator, 0, Qt::AlignHCenter);
    // Takes up the spare height, which pushes the assistance text and the support button to the
    // bottom of the form.
    column->addStretch(1);
    column->addWidget(LoginForm::centredText(forgotPasswordLabel));
    column->addWidget(callSupportButton);

    connect(continueButton, &UIButton::clicked, this, [this] { onTapContinue(); });
    connect(passwordTextField, &UITextField::editingDidEndOnExit, this, [this] { onTapContinue(); });
    connect(callSupportButton, &CallSupportButton::clicked, this, [this] { onTapCallSupport(); });
    // Comes last because showLoading passes on the field, the button and the indicator, which must
    // exist by then.
    showLoading(false);
}

// Gives nothing before viewDidLoad has made the field; afterwards an untouched field gives an
// empty string, not nothing.
std::optional<QString> LoginPasswordViewController::password() const
{
    return passwordTextField ? std::optional<QString>(passwordTextField->text()) : std::nullopt;
}

void LoginPasswordViewController::onTapContinue()
{
    // The Return key arrives here without passing through the button, so the button's state has to
    // be checked by hand.
    if (!continueButton->isEnabled())
        return;
    log(AnalyticsEvent::login(AnalyticsEvent::LoginPath::password));
    showLoading(true);
    // The login is kept also when the screen has gone meanwhile.
    Account::requests().request<SessionFromPasswordResponse>(
        sessionApiProvider(), SessionAPI::fromPassword(email.value_or(QString()), password().value_or(QString())),
        nullptr, [hideLoading = Platform::guarded(weak_from_this(), [this] {
                      showLoading(false);
                  })](Platform::Result<SessionFromPasswordResponse, Platform::RequestError> result) {
            if (!result) {
                // An error that yields a code is handled according to that code; without one, this
                // branch just ends the loading look.
                if (const auto code = ResponseExt::errorCode(result.error()))
                    SessionFromPasswordError(*code).handle();
                // hideLoading is guarded by a weak reference, so it can be queued even if the
                // screen has gone. It runs on the main queue because it changes widgets.
                MainQueue::async(hideLoading);
                return;
            }
            // The keyring may take long to keep the session (it may ask to be unlocked): the screen keeps its
            // loading look meanwhile, and the login goes on once the session is kept.
            Keychain::async<bool>([session = result.value().session] { return Keychain::setSession(session); },
                                  [reply = result.value(), hideLoading](bool stored) {
                                      if (!stored) {
                                          // A login that cannot be kept is no login: going on would leave the app
                                          // logged in as nobody.
                                          (new Banner(LocalizedString::Login::Error::generic()))->present(nullptr);
                                      } else {
                                          // The user and the launched flag are set before the
                                          // post, so that whatever answers the notification comes
                                          // after both.
                                          Store::User::setCurrent(reply.user);
                                          Defaults::setHasLaunched(true);
                                          NotificationCenterExt::post(NotificationNameExt::loginSuccess());
                                      }
                                      // Queued for both outcomes and not before the keychain has
                                      // answered, so a session that could not be kept also brings
                                      // the form out of its loading look.
                                      MainQueue::async(hideLoading);
                                  });
        });
}

void LoginPasswordViewController::onTapCallSupport()
{
    callSupport(AnalyticsEvent::loginCallSupport());
}

void LoginPasswordViewController::showLoading(bool loading)
{
    loadingFocus.showLoading(loading, view(), {passwordTextField, continueButton}, loadingIndicator);
}

void LoginPasswordViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Paired with the stop in viewDidDisappear, so the form follows the keyboard just while it is
    // on screen.
    startObservingKeyboard();
}

void LoginPasswordViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *LoginPasswordViewController::scrollView() const
{
    return scrollArea;
}

QWidget *LoginPasswordViewController::keyboardAnchorView() const
{
    // The last widget of the column: with it above the keyboard, no part of the form is left
    // beneath.
    return callSupportButton;
}
