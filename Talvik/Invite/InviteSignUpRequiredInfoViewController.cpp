/*
 * Shows the invitation's names and address, checks that none is empty and hands them to the next
 * step. The data leaves by two paths: continueToNextStep() passes the confirmed texts as the
 * segue's input, while prepare() copies the token and the optional details straight from
 * invitedObject. That object is also read once for the prefill when the view loads, so it has to
 * be set before then. The text field callbacks keep track of the field in use and move the focus
 * along the form.
 */
#include "Talvik/Invite/InviteSignUpRequiredInfoViewController.h"

#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Platform/UI/UIStoryboard.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/Invite/InviteInfo.h"
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

void signUpErrorBanner(const QString &text)
{
    (new Banner(text))->present(nullptr);
}

} // namespace

void InviteSignUpRequiredInfoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QVBoxLayout *column = LoginForm::column(view(), &scrollArea);
    welcomeLabel = new StyledLabel(LocalizedString::Invite::SignUp::welcome());
    welcomeLabel->setTextStyle(QStringLiteral("Title1"));
    welcomeLabel->setWordWrap(true);
    signUpLabel = new StyledLabel(LocalizedString::Invite::SignUp::title());
    signUpLabel->setTextStyle(QStringLiteral("Title2"));
    continueButton = new Button;
    continueButton->setTitle(LocalizedString::Login::Continue::title());
    createYourAccountLabel = new StyledLabel(LocalizedString::Invite::SignUp::createYourAccount());
    createYourAccountLabel->setTextStyle(QStringLiteral("Headline"));
    createYourAccountLabel->setWordWrap(true);
    haveQuestionsLabel = new StyledLabel(LocalizedString::Invite::SignUp::haveQuestions());
    haveQuestionsLabel->setTextStyle(QStringLiteral("Body"));
    callSupportButton = new CallSupportButton(LocalizedString::Login::callSupport());
    firstNameTextField = new LabeledTextField;
    lastNameTextField = new LabeledTextField;
    emailTextField = new LabeledTextField;

    column->addWidget(welcomeLabel);
    column->addWidget(signUpLabel);
    column->addWidget(createYourAccountLabel);
    column->addWidget(firstNameTextField);
    column->addWidget(lastNameTextField);
    column->addWidget(emailTextField);
    column->addWidget(continueButton);
    column->addStretch(1);
    column->addWidget(LoginForm::centredText(haveQuestionsLabel));
    column->addWidget(callSupportButton);
    // Needs the three fields created above, as it fills and configures them.
    setupTextFields();

    connect(continueButton, &UIButton::clicked, this, [this] { onTapContinue(); });
    connect(callSupportButton, &CallSupportButton::clicked, this, [this] { onTapCallSupport(); });
}

void InviteSignUpRequiredInfoViewController::setupTextFields()
{
    firstNameTextField->setLabelText(LocalizedString::Invite::firstName());
    firstNameTextField->setReturnKeyType(UIReturnKeyType::next);
    firstNameTextField->setDelegate(this);
    lastNameTextField->setLabelText(LocalizedString::Invite::lastName());
    lastNameTextField->setReturnKeyType(UIReturnKeyType::next);
    lastNameTextField->setDelegate(this);
    emailTextField->setLabelText(LocalizedString::Invite::emailAddress());
    emailTextField->setKeyboardType(UITextField::KeyboardType::emailAddress);
    emailTextField->setReturnKeyType(UIReturnKeyType::done);
    emailTextField->setDelegate(this);
    // Without an invitation the fields stay empty; a value missing from the invitation gives an
    // empty text too.
    if (invitedObject) {
        firstNameTextField->setText(invitedObject->firstname.value_or(QString()));
        lastNameTextField->setText(invitedObject->lastname.value_or(QString()));
        emailTextField->setText(invitedObject->email.value_or(QString()));
    }
    // Has to be read after the prefill, since the focus policy below depends on whether an address
    // arrived.
    const bool hasAddress = !emailTextField->text().isEmpty();
    // The invitation's address is not for changing, by mouse or by keyboard: Tab and Return pass it by. Without one
    // the field is still reached from the last name, as the only way to see that it is empty.
    emailTextField->textField()->setReadOnly(true);
    // Set on the whole labelled field, so that a click on its label does nothing either.
    emailTextField->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    emailTextField->textField()->setFocusPolicy(hasAddress ? Qt::NoFocus : Qt::TabFocus);
}

void InviteSignUpRequiredInfoViewController::onTapContinue()
{
    continueToNextStep();
}

void InviteSignUpRequiredInfoViewController::onTapCallSupport()
{
    callSupport(AnalyticsEvent::inviteCallSupport());
}

// Takes the focus from the field that last asked to begin editing; does nothing if none has yet.
void InviteSignUpRequiredInfoViewController::dismissKeyboard()
{
    if (activeTextField)
        activeTextField->clearFocus();
}

// Checks the address first, then the first name, then the last name, and stops at the first empty
// one, so one tap shows at most one banner. With all three empty, only the one for the address
// appears.
void InviteSignUpRequiredInfoViewController::continueToNextStep()
{
    const QString email = emailTextField->text();
    const QString firstName = firstNameTextField->text();
    const QString lastName = lastNameTextField->text();
    if (email.isEmpty()) {
        signUpErrorBanner(LocalizedString::Invite::Error::emptyEmail());
        return;
    }
    if (firstName.isEmpty()) {
        signUpErrorBanner(LocalizedString::Invite::Error::invalidFirstname());
        return;
    }
    if (lastName.isEmpty()) {
        signUpErrorBanner(LocalizedString::Invite::Error::invalidLastname());
        return;
    }
    performGuardedSegue<InviteSignUpOptionalInfoViewController>(*this, RequiredInviteInfo{email, firstName, lastName});
}

// Fills in what the segue's input does not carry. The next step gets its token and optional
// details here, and its required ones through receive().
void InviteSignUpRequiredInfoViewController::prepare(UIStoryboardSegue &segue)
{
    UIViewController::prepare(segue);
    // Null when the segue leads to some other screen, which then needs nothing from here.
    auto *next = segue.destinationAs<InviteSignUpOptionalInfoViewController>();
    if (!next)
        return;
    next->token = invitedObject ? invitedObject->inviteToken : std::nullopt;
    // The values are matched by position: gender, birthday, phone. Without an invitation the next
    // step gets an empty set rather than none, so its optional is filled either way.
    next->optional = invitedObject
                         ? OptionalInviteInfo{invitedObject->gender, invitedObject->birthday, invitedObject->phone}
                         : OptionalInviteInfo{};
}

// Called before a field takes the input, which makes it the place to remember the field for
// dismissKeyboard(). No field is refused.
bool InviteSignUpRequiredInfoViewController::textFieldShouldBeginEditing(UITextField &textField)
{
    activeTextField = &textField;
    return true;
}

// Return walks down the form: first name, last name, then the address if it can take the focus,
// otherwise the input ends. The delegate is handed the inner field, hence the comparison with
// textField() and not with the labelled field around it.
bool InviteSignUpRequiredInfoViewController::textFieldShouldReturn(UITextField &textField)
{
    if (&textField == firstNameTextField->textField()) {
        lastNameTextField->textField()->setFocus();
    } else if (&textField == lastNameTextField->textField()) {
        // An address from the invitation is passed by; without one the empty field takes the focus.
        if (emailTextField->textField()->focusPolicy() != Qt::NoFocus)
            emailTextField->textField()->setFocus();
        else
            textField.clearFocus();
    } else if (&textField == emailTextField->textField()) {
        textField.clearFocus();
    }
    return true;
}

void InviteSignUpRequiredInfoViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Paired with the stop in viewDidDisappear(), so this form follows the keyboard only while it
    // is on screen.
    startObservingKeyboard();
}

void InviteSignUpRequiredInfoViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *InviteSignUpRequiredInfoViewController::scrollView() const
{
    return scrollArea;
}

QWidget *InviteSignUpRequiredInfoViewController::keyboardAnchorView() const
{
    // The lowest of the three fields: with it clear of the keyboard, the names above it are not
    // covered from below either.
    return emailTextField;
}
