/*
 * Runs the form that invites a person by e-mail. The names and the address are typed or come from
 * a vCard file, which is parsed on a worker queue; a single contact fills the fields at once,
 * several go through a choice screen, and both paths end in contactPicked. An edit checks the
 * three fields again to set the Send button, while inviteLock keeps that button from being enabled
 * during a request. After a sent invitation the screen leaves in one of two ways, depending on the
 * navigation controller that holds it. The widgets exist only from viewDidLoad on, so the
 * accessors and handlers need a loaded view.
 */
#include "Talvik/Invite/InviteContactViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Queue/StandardQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Presentation/FlowDoneButton.h"
#include "Talvik/Error/Invite/InviteError.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Invite/VCardChoiceViewController.h"
#include "Talvik/Invite/VCardReader.h"
#include "Talvik/Login/LoginForm.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Blocks in a modal dialog until the person decides. Cancel and an empty selection both come back
// as nullopt, which onTapSelectContact takes as nothing to do.
std::optional<QString> chooseWithDialog(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("vCard (*.vcf *.vcard *.VCF)"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void redBanner(const QString &text)
{
    (new Banner(text))->present(nullptr);
}

void successBanner()
{
    (new Banner(LocalizedString::Invite::success(), UIColor::bannerGreen()))->present(nullptr);
}

} // namespace

InviteContactViewController::ContactFileChooser &InviteContactViewController::contactFileChooser()
{
    // One chooser is shared by all instances of the screen. The caller gets a reference, so an
    // assignment to it replaces the dialog for later taps on Select Contact until it is assigned
    // again.
    static ContactFileChooser chooser = chooseWithDialog;
    return chooser;
}

QString InviteContactViewController::phoneRegion()
{
    const QLocale::Territory territory = QLocale::system().territory();
    // Two fallbacks lead to "US": a locale that names no territory, and a territory for which Qt
    // has no code. A German desktop passes both and gives "DE".
    if (territory == QLocale::AnyTerritory)
        return QStringLiteral("US");
    const QString code = QLocale::territoryToCode(territory);
    return code.isEmpty() ? QStringLiteral("US") : code;
}

void InviteContactViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // scrollArea goes in by address to be filled here; scrollView() returns it later.
    QVBoxLayout *column = LoginForm::column(view(), &scrollArea);

    inviteLabel = new StyledLabel(LocalizedString::Invite::title());
    inviteLabel->setTextStyle(QStringLiteral("Title1"));
    messageLabel = new StyledLabel(LocalizedString::Invite::message());
    messageLabel->setTextStyle(QStringLiteral("Body"));
    messageLabel->setWordWrap(true);
    selectContactButton = new Button;
    selectContactButton->setTitle(LocalizedString::Invite::selectContact());
    selectContactButton->setTrailingIcon(UIImage::named(QStringLiteral("ic_profile")));
    readingIndicator = new UIActivityIndicatorView;
    informationLabel = new StyledLabel(LocalizedString::Invite::typeInviteInfo());
    // The member is declared as a plain QLabel, so the style needs a cast. It holds only as long
    // as the line above creates a StyledLabel.
    static_cast<StyledLabel *>(informationLabel)->setTextStyle(QStringLiteral("Body"));
    informationLabel->setWordWrap(true);
    firstNameTextField = new LabeledTextField;
    lastNameTextField = new LabeledTextField;
    emailTextField = new LabeledTextField;
    sendInviteButton = new Button;
    sendInviteButton->setTitle(LocalizedString::Invite::sendInvite());

    column->addWidget(inviteLabel);
    column->addWidget(messageLabel);
    column->addWidget(selectContactButton);
    column->addWidget(readingIndicator, 0, Qt::AlignHCenter);
    column->addWidget(informationLabel);
    column->addWidget(firstNameTextField);
    column->addWidget(lastNameTextField);
    column->addWidget(emailTextField);
    column->addWidget(sendInviteButton);
    column->addStretch(1);
    // Needs the three fields to exist already, as it stores their pointers in its table and
    // connects to their inner line edits.
    setupTextFields();
    // The fields start empty and no textChanged has fired yet, so the disabled state has to be set
    // by hand.
    disableSendInviteButton();

    connect(selectContactButton, &UIButton::clicked, this, [this] { onTapSelectContact(); });
    connect(sendInviteButton, &UIButton::clicked, this, [this] { onTapSendInvite(); });
    // A click on the form's background is the phone's tap outside the fields.
    if (QWidget *background = column->parentWidget())
        background->installEventFilter(this);
    // Leaving the address by Tab is the phone's return key there.
    emailTextField->textField()->installEventFilter(this);
}

void InviteContactViewController::setupTextFields()
{
    const struct {
        LabeledTextField *field;
        QString label;
        UITextField::KeyboardType keyboard;
        UIReturnKeyType returnKey;
    } fields[] = {
        {firstNameTextField, LocalizedString::Invite::firstName(), UITextField::KeyboardType::defaultType,
         UIReturnKeyType::next},
        {lastNameTextField, LocalizedString::Invite::lastName(), UITextField::KeyboardType::defaultType,
         UIReturnKeyType::next},
        {emailTextField, LocalizedString::Invite::emailAddress(), UITextField::KeyboardType::emailAddress,
         UIReturnKeyType::done},
    };
    for (const auto &f : fields) {
        f.field->setLabelText(f.label);
        f.field->setKeyboardType(f.keyboard);
        f.field->setReturnKeyType(f.returnKey);
        // Makes this screen the one that hears about editing and the return key: it feeds
        // activeTextField and the walk from field to field in textFieldShouldReturn.
        f.field->setDelegate(this);
        // Send is ready as soon as the last field is typed, and greys out again when one is emptied.
        connect(f.field->textField(), &QLineEdit::textChanged, this, [this] {
            if (allInviteFieldsValidated())
                enableSendInviteButton();
            else
                disableSendInviteButton();
        });
    }
}

QString InviteContactViewController::firstName() const
{
    return firstNameTextField->trimmedText();
}

QString InviteContactViewController::lastName() const
{
    return lastNameTextField->trimmedText();
}

QString InviteContactViewController::email() const
{
    return emailTextField->trimmedText();
}

bool InviteContactViewController::allInviteFieldsValidated() const
{
    // Works on trimmed text, so "Ann", "Lee" and a single space count as incomplete. The address
    // is checked for being there, not for its form.
    return !firstName().isEmpty() && !lastName().isEmpty() && !email().isEmpty();
}

void InviteContactViewController::enableSendInviteButton()
{
    // Edits, clicks on the background, Tab and a picked contact all end up here. Without this
    // check any of them could enable Send again while a request is running and let the same
    // invitation go out twice.
    if (inviteLock)
        return;
    sendInviteButton->setEnabled(true);
    sendInviteButton->setBackground(UIColor::brand());
}

void InviteContactViewController::disableSendInviteButton()
{
    sendInviteButton->setEnabled(false);
    sendInviteButton->setBackground(Qt::gray);
}

void InviteContactViewController::onTapSelectContact()
{
    // The button is disabled during a read as well; this also covers a direct call, since the
    // method is public. Two reads at once would share one flag and one indicator.
    if (readingContactFile)
        return;
    const std::optional<QString> path = contactFileChooser()(view());
    if (path)
        readContactFile(*path);
}

void InviteContactViewController::readContactFile(const QString &path)
{
    // An address book's export may be large: it is read on a worker so that the window stays free, and Select
    // Contact waits until it has been read.
    setReadingContactFile(true);
    // The read may outlast the screen, so the callback holds it weakly and does not run its body
    // once the screen has gone.
    auto read = Platform::guarded(weak_from_this(), [this](const VCardReader::Outcome &outcome) {
        // Comes before the outcome is looked at, so that Select Contact works again after a
        // failure just as after a success.
        setReadingContactFile(false);
        if (outcome.failure == VCardReader::Failure::tooLarge)
            redBanner(LocalizedString::Invite::Error::contactFileTooLarge());
        else if (outcome.failure)
            redBanner(LocalizedString::Invite::Error::contactFileUnreadable());
        else
            showContactFile(outcome.contacts);
    });
    // Only the parsing happens on the worker. The outcome and the callback are moved back to the
    // main queue, because the callback touches widgets.
    StandardQueue::async([path, read = std::move(read)]() mutable {
        VCardReader::Outcome outcome = VCardReader::readFile(path);
        MainQueue::async([outcome = std::move(outcome), read = std::move(read)]() mutable { read(outcome); });
    });
}

void InviteContactViewController::setReadingContactFile(bool reading)
{
    // Flag, button and indicator change together here and nowhere else, so each call with true
    // needs a later call with false.
    readingContactFile = reading;
    selectContactButton->setEnabled(!reading);
    if (reading)
        readingIndicator->startAnimating();
    else
        readingIndicator->stopAnimating();
}

void InviteContactViewController::showContactFile(const QList<VCardContact> &contacts)
{
    // A file without contacts is readable but useless, so it gets a text of its own. A single
    // contact skips the choice screen.
    if (contacts.isEmpty())
        redBanner(LocalizedString::Invite::Error::contactFileEmpty());
    else if (contacts.size() == 1)
        contactPicked(contacts.first());
    else
        showContactChoice(contacts);
}

void InviteContactViewController::showContactChoice(const QList<VCardContact> &contacts)
{
    UINavigationController *stack = navigationController();
    if (!stack)
        return;
    auto choice = std::make_shared<VCardChoiceViewController>(contacts);
    // The contact is taken by value, so it can still be read after the pop. The pop is skipped
    // when this screen is already on top, as it would otherwise remove the form itself.
    choice->onChoose = Platform::guarded(weak_from_this(), [this](VCardContact contact) {
        // Back to this screen first, so that the fields are filled where the person sees them.
        if (UINavigationController *stack = navigationController(); stack && stack->topViewController().get() != this)
            stack->popViewController(true);
        contactPicked(contact);
    });
    stack->pushViewController(choice, true);
}

void InviteContactViewController::contactPicked(const VCardContact &contact)
{
    // Replaces whatever was typed. A changed text fires textChanged, so the Send button may
    // already be updated between these lines.
    firstNameTextField->setText(contact.givenName);
    lastNameTextField->setText(contact.familyName);
    // A contact without an address empties the field, which keeps Send disabled until one is
    // typed.
    emailTextField->setText(contact.email.value_or(QString()));
    sendInviteButton->setVisible(true);
    // From the first contact on, the button is drawn as an outline with a new title and no icon,
    // leaving Send as the filled one. Nothing in this class turns it back.
    selectContactButton->setTitle(LocalizedString::Invite::selectDifferentContact());
    selectContactButton->setBackground(Qt::white);
    UILayer::of(selectContactButton)->setBorderWidth(2);
    UILayer::of(selectContactButton)->setBorderColor(UIColor::brand());
    selectContactButton->setTitleText(UIColor::brand());
    if (selectContactButton->trailingImage)
        selectContactButton->trailingImage->setHidden(true);
    // The region matters only for a number without a country code: "030 1234567" is read as a
    // German number on a desktop set to Germany.
    phoneNumber = PhoneNumberFormatter::format(contact.phone, phoneRegion(), PhoneNumberFormat::international);
    // The day as the card writes it, whatever the desktop's zone.
    birthday = contact.birthday ? std::optional<QString>(
                   DateExt::birthdayAPIString(QDateTime(*contact.birthday, QTime(0, 0), QTimeZone::utc())))
                                : std::nullopt;
    // QLineEdit emits textChanged only when the text differs, so picking the same contact again
    // would not reach the check in setupTextFields. This one does not depend on a change.
    if (allInviteFieldsValidated())
        enableSendInviteButton();
}

void InviteContactViewController::onTapSendInvite()
{
    // Taken before anything else, so that no event from a field can enable Send between here and
    // the reply. Each way out that stays on this screen has to give it back.
    inviteLock = true;
    disableSendInviteButton();
    log(AnalyticsEvent::inviteSend());
    // Checked again because the method is public and does not rely on the button's state.
    if (!allInviteFieldsValidated()) {
        redBanner(LocalizedString::Invite::Error::missingField());
        inviteLock = false;
        return;
    }
    // Both callbacks hold the screen weakly, as the reply may come after it has gone. The failure
    // report below is not guarded and runs either way.
    auto release = Platform::guarded(weak_from_this(), [this] { inviteLock = false; });
    auto sent = Platform::guarded(weak_from_this(), [this] { leaveAfterSending(); });
    // The values are read now, at the tap; edits made while the request runs do not change what is
    // sent.
    Account::requests().request<EmptyResponse>(
        inviteApiProvider(), InviteAPI::send({email(), firstName(), lastName(), phoneNumber, birthday}), nullptr,
        [release, sent](Platform::Result<EmptyResponse, Platform::RequestError> result) mutable {
            if (result) {
                // The lock stays set on success: the screen is about to leave, and Send must not
                // come back during the transition.
                sent();
                return;
            }
            // A refusal shows its own text; a failure without one the generic text, so that it is not silent.
            RequestFailure::report<InviteSendError>(result.error(), LocalizedString::Invite::Error::sending());
            // Lets enableSendInviteButton work again; it does not enable the button by itself.
            release();
        });
}

void InviteContactViewController::leaveAfterSending()
{
    // The type of the navigation controller tells the two cases apart: the invitation's own flow
    // is dismissed as a whole, while on another stack only this screen is popped.
    if (auto *flow = qobject_cast<InviteContactNavigationController *>(navigationController())) {
        // The flow of its own closes, and the banner follows once it has gone.
        MainQueue::async(Platform::guarded(flow, [flow] {
            // The banner is scheduled from the completion of the dismissal and captures nothing,
            // so it appears although the flow and this screen may be destroyed by then.
            flow->dismiss(true, [] { MainQueue::asyncAfter(std::int64_t(500), [] { successBanner(); }); });
        }));
        return;
    }
    // The navigation controller is asked for again inside the queued block, since the stack may
    // have changed by the time it runs. Without one the banner is still shown.
    MainQueue::async(Platform::guarded(weak_from_this(), [this] {
        if (UINavigationController *stack = navigationController())
            stack->popViewController(true);
        successBanner();
    }));
}

void InviteContactViewController::onTapScreen()
{
    if (activeTextField)
        activeTextField->clearFocus();
    if (allInviteFieldsValidated())
        enableSendInviteButton();
}

bool InviteContactViewController::textFieldShouldBeginEditing(UITextField &textField)
{
    // Remembered so that onTapScreen knows which field to take the focus from.
    activeTextField = &textField;
    return true;
}

bool InviteContactViewController::textFieldShouldReturn(UITextField &textField)
{
    // The delegate receives the inner text field, so the comparison is by address with textField()
    // and not with the labelled wrapper. Return leads from first name to last name to address, and
    // there it ends the editing.
    if (&textField == firstNameTextField->textField()) {
        lastNameTextField->textField()->setFocus();
    } else if (&textField == lastNameTextField->textField()) {
        emailTextField->textField()->setFocus();
    } else if (&textField == emailTextField->textField()) {
        textField.clearFocus();
        if (allInviteFieldsValidated())
            enableSendInviteButton();
    }
    return true;
}

bool InviteContactViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the background and on the address field. A press in the address field
    // must not count as a tap outside, or the field would lose its focus when clicked.
    if (event->type() == QEvent::MouseButtonPress && watched != emailTextField->textField())
        onTapScreen();
    if (event->type() == QEvent::KeyPress && watched == emailTextField->textField()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab && allInviteFieldsValidated())
        enableSendInviteButton();
    // The event is passed on and not consumed here, so Tab can still move the focus.
    return UIViewController::eventFilter(watched, event);
}

void InviteContactNavigationController::viewWillPresent(const std::monostate &)
{
    auto screen = std::dynamic_pointer_cast<InviteContactViewController>(topViewController());
    if (!screen)
        return;
    // The button is added only in this flow; on another stack the screen is left by the stack's
    // own navigation.
    addFlowDoneButton(*this, *screen, [this] { onTapDone(); });
}

void InviteContactNavigationController::onTapDone()
{
    dismiss(true);
}

std::shared_ptr<UIStoryboard> InviteStoryboard::makeStoryboard()
{
    // The contact screen is the root of the flow, which is why viewWillPresent finds it on top.
    return UIStoryboard::Builder(name())
        .scene<InviteContactNavigationController>()
        .scene<InviteContactViewController>()
        .root<InviteContactNavigationController, InviteContactViewController>()
        .initial<InviteContactNavigationController>()
        .build();
}

void InviteContactViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Tied to being visible: when the choice screen covers this one, viewDidDisappear stops the
    // observing, and coming back starts it again.
    startObservingKeyboard();
}

void InviteContactViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopObservingKeyboard();
}

QAbstractScrollArea *InviteContactViewController::scrollView() const
{
    return scrollArea;
}

QWidget *InviteContactViewController::keyboardAnchorView() const
{
    return sendInviteButton;
}
