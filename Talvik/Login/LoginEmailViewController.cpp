/*
 * Turns a typed e-mail address into the next login step. Typing keeps `email` current;
 * onTapContinue checks it, disables the form and asks for the account's status, and the answer
 * leads to a mailed sign-in link, a fetched invitation, an alert or a banner. Every one of these
 * paths has to end in showLoading(false), or the form stays disabled. The callbacks that touch the
 * screen are guarded by a weak reference to it, and they change the loading state, start the segue
 * or show the alert through MainQueue.
 */
#include "Talvik/Login/LoginEmailViewController.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Error/AccountError.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Login/LoginInfo.h"
#include "Talvik/Login/LoginLinkViewController.h"
#include "Talvik/Login/LoginPasswordViewController.h"
#include "Talvik/Response/Account/AccountStatusResponse.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Serves both an address that fails the pattern and one the status answer reports as neither
// registered, link-only nor invited, so the person sees the same text for either.
void invalidEmailBanner()
{
    (new Banner(LocalizedString::Login::Error::invalidEmail()))->present(nullptr);
}

} // namespace

LoginEmailViewController::LoginEmailViewController()
{
    addUnwindAction(QStringLiteral("unwindToLoginEmailViewController"),
                    &LoginEmailViewController::unwindToLoginEmailViewController);
}

void LoginEmailViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Besides building the column, this fills scrollArea, which scrollView() returns for the
    // keyboard handling.
    QVBoxLayout *column = LoginForm::column(view(), &scrollArea);

    signInLabel = new StyledLabel(LocalizedString::Login::signIn());
    signInLabel->setTextStyle(QStringLiteral("Title1"));
    welcomeLabel = new StyledLabel(LocalizedString::Login::welcome());
    welcomeLabel->setTextStyle(QStringLiteral("Body"));
    welcomeLabel->setWordWrap(true);
    emailTextField = new TextField;
    emailTextField->setPlaceholder(LocalizedString::Login::email());
    emailTextField->setKeyboardType(UITextField::KeyboardType::emailAddress);
    QPalette palette = emailTextField->palette();
    palette.setColor(QPalette::Highlight, UIColor::brand());
    emailTextField->setPalette(palette);
    continueButton = new Button;
    continueButton->setTitle(LocalizedString::Login::Continue::title());
    loadingIndicator = new UIActivityIndicatorView;
    forgotLabel = new StyledLabel(LocalizedString::Login::assistance());
    forgotLabel->setTextStyle(QStringLiteral("Body"));
    forgotLabel->setWordWrap(true);
    callSupportButton = new CallSupportButton(LocalizedString::Login::callSupport());
    // Invisible, as on the phone: a click in the top corner logs in with a session that is already stored.
    sessionCheckButton = new UIButton(view());
    sessionCheckButton->setGeometry(0, 0, 44, 44);
    sessionCheckButton->setFlat(true);
    // Tab must not stop on a button nobody can see, and a click on it leaves the focus in the
    // e-mail field.
    sessionCheckButton->setFocusPolicy(Qt::NoFocus);

    column->addWidget(signInLabel);
    column->addWidget(welcomeLabel);
    column->addWidget(emailTextField);
    column->addWidget(continueButton);
    column->addWidget(loadingIndicator, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(LoginForm::centredText(forgotLabel));
    column->addWidget(callSupportButton);
    // The button is no part of the column but overlaps the scroll area that fills the view; it has
    // to lie on top to receive the click.
    sessionCheckButton->raise();

    connect(continueButton, &UIButton::clicked, this, [this] { onTapContinue(); });
    connect(emailTextField, &UITextField::editingChanged, this, [this] { onEditingChangedEmail(); });
    connect(emailTextField, &UITextField::editingDidEndOnExit, this, [this] { onTapContinue(); });
    connect(sessionCheckButton, &UIButton::clicked, this, [this] { onTapSessionCheck(); });
    connect(callSupportButton, &CallSupportButton::clicked, this, [this] { onTapCallSupport(); });
    // Hides the indicator at the start; nothing was held before, so no focus is moved.
    showLoading(false);
}

void LoginEmailViewController::onEditingChangedEmail()
{
    // Addresses pasted from mail often carry a line break.
    const QString text = emailTextField->text().trimmed();
    email = emailTextField->text().isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Checks the form of the address only. Each part of the domain has 1 to 63 characters (one, up to
// 61 more, one) and starts and ends with a letter or digit. The dotted parts may be absent, so
// "ann@localhost" passes, while "ann@-mail.com" and "@mail.com" do not. The expression is static,
// so it is compiled once.
bool LoginEmailViewController::isValidEmail(const QString &email)
{
    static const QRegularExpression expression(
        QStringLiteral("^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                       "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    return expression.match(email).hasMatch();
}

void LoginEmailViewController::onTapContinue()
{
    // Enter in the field arrives here as well as the click, so the disabled button doubles as the
    // sign that a request is already running.
    if (!continueButton->isEnabled())
        return;
    if (!email || !isValidEmail(*email)) {
        invalidEmailBanner();
        return;
    }
    showLoading(true);
    // Copied, so that the link or the invitation uses the address whose status was asked, whatever
    // `email` holds by then.
    const QString address = *email;
    auto hideLoading = Platform::guarded(weak_from_this(), [this] { showLoading(false); });
    auto decide =
        Platform::guarded(weak_from_this(), [this, address, hideLoading](const AccountStatusResponse &status) {
            // Read when the answer arrives, not at the tap, so an invitation stored in the
            // meantime counts.
            const auto invite = Defaults::inviteToken();
            // The order decides when several flags are set: a registered address with an
            // invitation waiting gets the link, and the stored token stays untouched. An invited
            // address with no token, or an empty one, gets the alert.
            if (status.registered || status.linkOnly)
                sendLink(address, status.linkOnly);
            else if (status.invited && invite && !invite->isEmpty())
                fetchInvite(*invite, address);
            else if (status.invited)
                MainQueue::async(Platform::guarded(weak_from_this(), [this] { showVerifyEmailAlert(); }));
            else
                MainQueue::async([hideLoading]() mutable {
                    hideLoading();
                    invalidEmailBanner();
                });
        });
    // A refusal is told also when the screen has gone.
    Account::requests().request<AccountStatusResponse>(
        accountApiProvider(), AccountAPI::status(address), nullptr,
        [decide, hideLoading](Platform::Result<AccountStatusResponse, Platform::RequestError> result) mutable {
            if (!result) {
                // An error without a code shows nothing from here, but the form is enabled again
                // either way.
                if (const auto code = ResponseExt::errorCode(result.error()))
                    AccountStatusError(*code).handle();
                MainQueue::async(hideLoading);
                return;
            }
            decide(result.value());
        });
}

// Asks for the link to be mailed and moves on only when that succeeded; after a failure the person
// stays here with the form enabled. The loading state ends in both cases, so the form is usable
// again on return from the link screen. linkOnly travels along because that screen offers the
// password by it.
void LoginEmailViewController::sendLink(const QString &address, bool linkOnly)
{
    const LoginInfo info{address, linkOnly};
    auto showLink = Platform::guarded(weak_from_this(),
                                      [this, info] { performUnguardedSegue<LoginLinkViewController>(*this, info); });
    auto hideLoading = Platform::guarded(weak_from_this(), [this] { showLoading(false); });
    Account::requests().request<EmptyResponse>(
        accountApiProvider(), AccountAPI::sendAuthLink(address), nullptr,
        [showLink, hideLoading](Platform::Result<EmptyResponse, Platform::RequestError> result) {
            if (result)
                MainQueue::async(showLink);
            else if (const auto code = ResponseExt::errorCode(result.error()))
                AccountSendAuthLinkError(*code).handle();
            MainQueue::async(hideLoading);
        });
}

// Expects a key that is not empty, as onTapContinue has checked. Only the loading part of `finish`
// is guarded: a successful fetch clears the stored token even when the screen has gone, so the
// same invitation is not fetched again at the next try.
void LoginEmailViewController::fetchInvite(const QString &key, const QString &address)
{
    const auto finish = [hideLoading =
                             Platform::guarded(weak_from_this(), [this] { showLoading(false); })](bool fetched) {
        // A failed fetch keeps the invitation for the next try; the invitations feature has told the person why.
        if (fetched)
            Defaults::setInviteToken(std::nullopt);
        MainQueue::async(hideLoading);
    };
    AppFeatures::shared().invite->fetchInvite(key, address, finish);
}

// Reached when the address is invited but no token is stored here to fetch the invitation with. As
// one of the ends of onTapContinue it has to end the loading state itself.
void LoginEmailViewController::showVerifyEmailAlert()
{
    showLoading(false);
    auto alert =
        std::make_shared<UIAlertController>(LocalizedString::Invite::verifyEmailTitle(),
                                            LocalizedString::Invite::verifyEmailMsg(), UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::ok(), UIAlertAction::Style::defaultStyle));
    // The alert keeps its actions, so a strong pointer in the handler would keep this screen alive
    // with it. The cast below is sound because the pointer was made from this very object.
    std::weak_ptr<UIViewController> weak = shared_from_this();
    alert->addAction(UIAlertAction::make(
        LocalizedString::callSupport(), UIAlertAction::Style::defaultStyle, [weak](UIAlertAction &) {
            if (auto screen = std::static_pointer_cast<LoginEmailViewController>(weak.lock()))
                screen->callSupport(AnalyticsEvent::supportCall());
        }));
    TopLevelPresentable::present(alert);
}

// Only the field and the continue button are disabled; the call-support link stays usable while a
// request runs.
void LoginEmailViewController::showLoading(bool loading)
{
    loadingFocus.showLoading(loading, view(), {emailTextField, continueButton}, loadingIndicator);
}

// Sends no request: it posts the login success if a session is already there, and otherwise just
// writes to the log.
void LoginEmailViewController::onTapSessionCheck()
{
    if (APIUserContext::hasSession()) {
        Log::debug(QStringLiteral("Found a session via session check invisible button!"));
        NotificationCenterExt::post(NotificationNameExt::loginSuccess());
    } else {
        Log::debug(QStringLiteral("No session found via session check invisible button"));
    }
}

void LoginEmailViewController::onTapCallSupport()
{
    callSupport(AnalyticsEvent::loginCallSupport());
}

void LoginEmailViewController::unwindToLoginEmailViewController(UIStoryboardSegue &segue)
{
    // Only a return from the password screen dismisses; a segue from another source changes
    // nothing.
    if (dynamic_cast<LoginPasswordViewController *>(segue.source()))
        dismiss(true);
}

void LoginEmailViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Paired with the stop in viewDidDisappear, so that a screen out of sight does not react to
    // the keyboard.
    startObservingKeyboard();
}

void LoginEmailViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *LoginEmailViewController::scrollView() const
{
    // Null until viewDidLoad has built the form, as is the anchor below.
    return scrollArea;
}

QWidget *LoginEmailViewController::keyboardAnchorView() const
{
    return continueButton;
}
