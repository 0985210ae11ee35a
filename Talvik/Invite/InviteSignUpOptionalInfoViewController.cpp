/*
 * Collects phone, birthday and gender in the sign-up's second step and registers the account. What
 * the invitation knew prefills the fields when the view loads, so it has to be set before that.
 * birthdayDate holds the birthday; the read-only text field shows it and the calendar changes it.
 * After the tap on Continue the order is fixed: request, session into the keyring, current user,
 * then the photo step. A failure on the way is reported and gives the button back.
 */
#include "Talvik/Invite/InviteSignUpOptionalInfoViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Login.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIDatePicker.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/Error/Invite/InviteError.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Invite/InviteSignUpProfilePhotoViewController.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Response/Invite/InviteResponses.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// A calendar day as an instant that every zone-free formatter reads back as the same day.
QDateTime dayInUTC(const QDate &day)
{
    // Noon leaves room on both sides: 17 May 12:00 UTC is still 17 May in a zone eleven hours
    // behind or ahead, where midnight would slip to 16 May in the zone behind.
    return QDateTime(day, QTime(12, 0), QTimeZone::utc());
}

// The device's present as its wall clock reads it, in the calendar's terms: the calendar works in days of its own,
// which must be the device's days also when the desktop's zone is another.
QDateTime deviceWallClock()
{
    const QDateTime here =
        Platform::DateFormatEnvironment::now().toTimeZone(Platform::DateFormatEnvironment::currentTimeZone());
    // Drops the zone and keeps the digits. At 23:30 UTC on 4 March, a device two hours ahead reads
    // 01:30 on 5 March, and the calendar gets 5 March whatever the desktop's zone.
    return QDateTime(here.date(), here.time());
}

// The invitation's birthday as the day it writes, whatever the desktop's zone; none when unreadable.
std::optional<QDate> invitedBirthday(const std::optional<QString> &text)
{
    // The text must first be readable as a date at all; only then is its day taken from the first
    // ten characters.
    if (!text || !DateExt::from(text))
        return std::nullopt;
    // Cut from the text and not converted from an instant, so no zone can move it: a text starting
    // with "1984-05-17" gives 17 May, whatever time follows.
    const QDate day = QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace

void InviteSignUpOptionalInfoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    QVBoxLayout *column = LoginForm::column(view(), &scrollArea);
    welcomeLabel = new StyledLabel(LocalizedString::Invite::SignUp::welcome());
    welcomeLabel->setTextStyle(QStringLiteral("Title1"));
    welcomeLabel->setWordWrap(true);
    signUpLabel = new StyledLabel(LocalizedString::Invite::SignUp::title());
    signUpLabel->setTextStyle(QStringLiteral("Title2"));
    optionalInfoLabel = new StyledLabel(LocalizedString::Invite::SignUp::optionalInfo());
    optionalInfoLabel->setTextStyle(QStringLiteral("Headline"));
    optionalInfoLabel->setWordWrap(true);
    continueButton = new Button;
    continueButton->setTitle(LocalizedString::Login::Continue::title());
    haveQuestionsLabel = new StyledLabel(LocalizedString::Invite::SignUp::haveQuestions());
    haveQuestionsLabel->setTextStyle(QStringLiteral("Body"));
    callSupportButton = new CallSupportButton(LocalizedString::Login::callSupport());
    phoneNumberTextField = new LabeledTextField;
    birthdayTextField = new LabeledTextField;
    birthdayPicker = new UIDatePicker;
    genderTextField = new GenderPickerTextField;

    column->addWidget(welcomeLabel);
    column->addWidget(signUpLabel);
    column->addWidget(optionalInfoLabel);
    column->addWidget(phoneNumberTextField);
    column->addWidget(birthdayTextField);
    column->addWidget(birthdayPicker);
    column->addWidget(genderTextField);
    column->addWidget(continueButton);
    column->addStretch(1);
    column->addWidget(LoginForm::centredText(haveQuestionsLabel));
    column->addWidget(callSupportButton);
    setupBirthdayPicker();
    // Comes after the fields are created, and fills them from the invitation as well as wiring
    // them.
    setupTextFields();

    connect(continueButton, &UIButton::clicked, this, [this] { createAccount(); });
    connect(callSupportButton, &CallSupportButton::clicked, this, [this] { onTapCallSupport(); });
    connect(birthdayPicker, &UIDatePicker::valueChanged, this, [this] { onBirthdayPickerValueChanged(); });
    // A click outside the fields closes the birthday's calendar.
    if (QWidget *background = column->parentWidget())
        background->installEventFilter(this);
}

void InviteSignUpOptionalInfoViewController::setupBirthdayPicker()
{
    birthdayPicker->setDatePickerMode(UIDatePicker::Mode::date);
    // No birthday after the device's today can be picked. The limit is taken once, when the view
    // loads.
    birthdayPicker->setMaximumDate(deviceWallClock());
    // Shown in place of the phone's keyboard while the birthday is edited.
    birthdayPicker->setHidden(true);
}

void InviteSignUpOptionalInfoViewController::setupTextFields()
{
    genderTextField->setDelegate(this);
    genderTextField->setLabelText(LocalizedString::Invite::SignUp::gender());
    if (optional && optional->gender) {
        // A gender the server names by its raw value shows its name in the person's language.
        const auto named = fromRawValue<UserGender>(optional->gender->toLower());
        genderTextField->setText(named ? UserGenderExt::localized(*named)
                                       : QLocale().toUpper(optional->gender->left(1)) + optional->gender->mid(1));
    }

    birthdayTextField->setDelegate(this);
    birthdayTextField->setLabelText(LocalizedString::Invite::SignUp::birthday());
    // The day is changed through the calendar alone, so the text can't drift away from
    // birthdayDate.
    birthdayTextField->textField()->setReadOnly(true);
    birthdayDate = invitedBirthday(optional ? optional->birthday : std::nullopt);
    showBirthday();

    phoneNumberTextField->setDelegate(this);
    phoneNumberTextField->setLabelText(LocalizedString::Invite::SignUp::phoneNumber());
    phoneNumberTextField->setKeyboardType(UITextField::KeyboardType::numberPad);
    phoneNumberTextField->setText(optional ? optional->phone.value_or(QString()) : QString());
}

void InviteSignUpOptionalInfoViewController::showBirthday()
{
    // The UTC here belongs to the UTC in dayInUTC: formatting in another zone could show a
    // neighbouring day. Without a date the field is emptied.
    birthdayTextField->setText(
        birthdayDate ? DateExt::friendlyString(dayInUTC(*birthdayDate), Platform::DateFormatter::Style::longStyle,
                                               Platform::DateFormatter::Style::noStyle, QTimeZone::utc())
                     : QString());
}

bool InviteSignUpOptionalInfoViewController::textFieldShouldBeginEditing(UITextField &textField)
{
    activeTextField = &textField;
    return true;
}

void InviteSignUpOptionalInfoViewController::textFieldDidBeginEditing(UITextField &textField)
{
    // The calendar belongs to the birthday field alone, so starting to edit any other field hides
    // it.
    if (&textField == birthdayTextField->textField())
        onTapBirthdayTextField();
    else
        birthdayPicker->setHidden(true);
}

void InviteSignUpOptionalInfoViewController::onTapBirthdayTextField()
{
    // The calendar opens on the day that will be sent, today when there is none; what it shows is what is sent, so
    // opening it on today takes today.
    birthdayPicker->setDate(QDateTime(birthdayDate.value_or(deviceWallClock().date()), QTime(12, 0)));
    // Read back from the calendar and not kept from before, so that the field and the value to be
    // sent match the day the calendar really holds.
    birthdayDate = birthdayPicker->date().date();
    showBirthday();
    birthdayPicker->setHidden(false);
}

void InviteSignUpOptionalInfoViewController::onBirthdayPickerValueChanged()
{
    birthdayDate = birthdayPicker->date().date();
    showBirthday();
}

void InviteSignUpOptionalInfoViewController::dismissKeyboard()
{
    // The focus is taken away and the calendar hidden separately, because the calendar is a widget
    // of its own in the column and does not close with the field.
    if (activeTextField)
        activeTextField->clearFocus();
    birthdayPicker->setHidden(true);
}

void InviteSignUpOptionalInfoViewController::onTapCallSupport()
{
    callSupport(AnalyticsEvent::inviteCallSupport());
}

std::optional<QString> InviteSignUpOptionalInfoViewController::preferredLanguage(const QStringList &uiLanguages)
{
    // An empty list gives no language at all, and createAccount then stops before it sends
    // anything. An unusable first entry is another case and falls back below.
    if (uiLanguages.isEmpty())
        return std::nullopt;
    QString language = uiLanguages.first();
    // Brings a locale name into the form of a language tag: "de_DE" becomes "de-DE".
    language.replace(QLatin1Char('_'), QLatin1Char('-'));
    // These locale names carry no language. "C.UTF-8" is caught by its "C." prefix, while "ca-ES"
    // passes through unchanged because the comparison respects case.
    if (language == QLatin1String("C") || language == QLatin1String("POSIX") || language.startsWith(QLatin1String("C."))
        || language.isEmpty())
        return QStringLiteral("en-US");
    return language;
}

UserGender InviteSignUpOptionalInfoViewController::genderNamed(const QString &text)
{
    // The way back from the text setupTextFields shows: a localized name or a raw value matches in
    // any case, with spaces around it ignored, and the first match wins.
    const QString trimmed = text.trimmed();
    for (UserGender gender : UserGenderExt::values())
        if (trimmed.compare(UserGenderExt::localized(gender), Qt::CaseInsensitive) == 0
            || trimmed.compare(rawValue(gender), Qt::CaseInsensitive) == 0)
            return gender;
    return UserGender::unknown;
}

void InviteSignUpOptionalInfoViewController::createAccount()
{
    log(AnalyticsEvent::accountCreate());
    const std::optional<QString> language = preferredLanguage(QLocale::system().uiLanguages());
    if (!language)
        return;
    const UserGender gender = genderNamed(genderTextField->text());
    // Goes through dayInUTC as the display does, so the day sent is the day shown.
    const std::optional<QString> birthday =
        birthdayDate ? std::optional<QString>(DateExt::birthdayAPIString(dayInUTC(*birthdayDate))) : std::nullopt;
    const QString phoneText = phoneNumberTextField->text();
    // An empty field is sent as no number at all and not as an empty text.
    const std::optional<QString> phone = phoneText.isEmpty() ? std::nullopt : std::optional<QString>(phoneText);
    const RequiredInviteInfo info = required.value_or(RequiredInviteInfo{});

    // Blocks a second tap while the request runs, which would ask for a second account.
    // finishRegistration undoes this on either outcome.
    continueButton->setEnabled(false);
    continueButton->setTitle(LocalizedString::Invite::SignUp::pleaseWait());
    // Holds the screen weakly, so only the work on the button and the next step depends on it
    // still being there.
    auto finish = Platform::guarded(weak_from_this(), [this](bool registered) { finishRegistration(registered); });
    Account::requests().request<InviteRegisterResponse>(
        inviteApiProvider(),
        InviteAPI::registerAccount(
            {token.value_or(QString()), info.firstName, info.lastName, gender, *language, info.email, phone, birthday}),
        nullptr, [finish](Platform::Result<InviteRegisterResponse, Platform::RequestError> result) mutable {
            if (!result) {
                RequestFailure::report<InviteRegisterError>(result.error(),
                                                            LocalizedString::Invite::SignUp::Error::inviteRegister());
                finish(false);
                return;
            }
            // The account exists now: it is kept even if the screen has gone, and the keyring may take long.
            const InviteRegisterResponse reply = result.value();
            // The reply is copied into the callback because the keyring answers after this handler
            // has returned and its result is gone.
            Keychain::async<bool>([session = reply.session] { return Keychain::setSession(session); },
                                  [reply, finish](bool stored) mutable {
                                      if (!stored) {
                                          // A login that cannot be kept is no login: nothing else is stored.
                                          (new Banner(LocalizedString::Login::Error::generic()))->present(nullptr);
                                          finish(false);
                                          return;
                                      }
                                      // Reached only with the session safely written, so there is
                                      // no current user whose login could not be kept.
                                      Store::User::setCurrent(reply.user);
                                      // The invitation is used up. Left in place, the token would
                                      // be found by checkPendingInvite, which asks about a stored
                                      // one as soon as there is a session.
                                      Defaults::setInviteToken(std::nullopt);
                                      finish(true);
                                  });
        });
}

void InviteSignUpOptionalInfoViewController::finishRegistration(bool registered)
{
    continueButton->setEnabled(true);
    continueButton->setTitle(LocalizedString::Login::Continue::title());
    // The button is restored before the segue and in both cases; only a registered account moves
    // on to the photo.
    if (registered)
        performUnguardedSegue<InviteSignUpProfilePhotoViewController>(*this);
}

bool InviteSignUpOptionalInfoViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the form's background, so a press here means a click outside the fields.
    if (event->type() == QEvent::MouseButtonPress)
        dismissKeyboard();
    return UIViewController::eventFilter(watched, event);
}

void InviteSignUpOptionalInfoViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Paired with viewDidDisappear, so this step stops following the keyboard once the photo step
    // covers it.
    startObservingKeyboard();
}

void InviteSignUpOptionalInfoViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *InviteSignUpOptionalInfoViewController::scrollView() const
{
    return scrollArea;
}

QWidget *InviteSignUpOptionalInfoViewController::keyboardAnchorView() const
{
    // The phone number is the field here that is typed on the keyboard, so it is the one to keep
    // in sight.
    return phoneNumberTextField;
}
