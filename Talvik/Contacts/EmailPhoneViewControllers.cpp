/*
 * Runs the editor for one e-mail address or phone number of the profile. The base class builds the
 * form and handles Save, Remove, Make Primary and Cancel; the two subclasses supply the texts, the
 * stored value, the test for edits and the four requests. Each change to the item goes through
 * send, which locks the form, and on success leaves the page, tells the profile screen and shows a
 * banner, while a failure unlocks the form for another try. editingChanged offers either Save or
 * the actions on the stored item, not both at once.
 */
#include "Talvik/Contacts/EmailPhoneViewControllers.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Contacts/PhoneUtil.h"
#include "Talvik/Contacts/UserInfoViewController.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Error/User/UserErrors.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QVBoxLayout>

namespace {

// Binds a request's own error type to a plain callback, so that Request can hold handlers for
// different errors in one field. The text is captured by value because the callback runs long
// after the request was built.
template <typename Error>
std::function<void(const Platform::RequestError &)> failure(const QString &genericText)
{
    return [genericText](const Platform::RequestError &error) { RequestFailure::report<Error>(error, genericText); };
}

} // namespace

// Order matters here. The bar buttons come first, the fields are filled before their change
// signals are connected, and editingChanged runs last because it reads the fields and sets buttons
// that must exist by then.
void EmailPhoneViewControllerBase::viewDidLoad()
{
    UIViewController::viewDidLoad();
    navigationItem().setTitle(navigationItemTitle());
    setTitle(navigationItemTitle());
    cancelButton = std::make_shared<UIBarButtonItem>(LocalizedString::cancel(), UIBarButtonItem::Style::plain,
                                                     [this] { onTapCancel(); });
    saveButton = std::make_shared<UIBarButtonItem>(LocalizedString::save(), UIBarButtonItem::Style::plain,
                                                   [this] { onTapSave(); });
    // With the back button gone, the bar's way out is Cancel, which asks before it drops an edit.
    navigationItem().setHidesBackButton(true);
    navigationItem().setLeftBarButtonItem(cancelButton);
    navigationItem().setRightBarButtonItem(saveButton);

    auto *column = new QVBoxLayout(view());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // Either flag is enough: isFirstPrimary covers a number being added as the primary one, when
    // there is no stored item to ask.
    subtitleLabel =
        new StyledLabel(isFirstPrimary || itemIsPrimary() ? LocalizedString::Profile::primaryContactInformation()
                                                          : LocalizedString::Profile::additionalContactInformation(),
                        view());
    subtitleLabel->setTextStyle(QStringLiteral("Headline"));
    subtitleLabel->setWordWrap(true);
    column->addWidget(subtitleLabel);
    // A subclass can place its own fields above the text field; the phone editor puts its country
    // picker here. textField is not built yet at this point.
    addFields(column);

    textField = new LabeledTextField(view());
    textField->setLabelText(labelText());
    textField->setText(itemValue());
    connect(textField->textField(), &UITextField::editingChanged, this, [this] { editingChanged(); });
    column->addWidget(textField);
    // Only an existing additional item can be removed.
    if (hasItem() && !itemIsPrimary()) {
        removeButton = new UIButton(textField->textField());
        removeButton->setImage(UIImage::named(QStringLiteral("ic_remove_circle_red")));
        removeButton->setIconSize(QSize(24, 24));
        removeButton->setFixedSize(40, 40);
        removeButton->setAccessibilityLabel(LocalizedString::remove());
        auto *place = new QHBoxLayout(textField->textField());
        place->setContentsMargins(0, 0, 4, 0);
        place->addStretch(1);
        place->addWidget(removeButton);
        // The layout lies on the text field itself, so the button covers the field's right end.
        // Its width of 40 plus the margin of 4 gives the 44 kept free, and long text stops before
        // the button.
        textField->textField()->setTextMargins(0, 0, 44, 0);
        connect(removeButton, &UIButton::clicked, this, [this] { onTapRemove(); });
    }

    explanationLabel = new StyledLabel(explanation(), view());
    explanationLabel->setTextStyle(QStringLiteral("Footnote"));
    explanationLabel->setTextColor(UIColor::textGrayDark());
    explanationLabel->setWordWrap(true);
    column->addWidget(explanationLabel);

    makePrimaryButton = new UIButton(view());
    makePrimaryButton->setTitle(LocalizedString::Profile::makePrimary());
    makePrimaryButton->setTitleColor(UIColor::barButtonPurple());
    makePrimaryButton->setTitleFont(UIFont::body());
    // Built in every case and only hidden when it does not apply, so editingChanged and
    // toggleButtons use it without a null check. removeButton is built only when needed and has to
    // be checked.
    makePrimaryButton->setVisible(hasItem() && !itemIsPrimary());
    connect(makePrimaryButton, &UIButton::clicked, this, [this] { onTapMakePrimary(); });
    column->addWidget(makePrimaryButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    editingChanged();
}

// Remove and Make Primary act on the stored item, so they are off while the form differs from it,
// and Save is on only then. Typing the stored text back in turns Save off and the other two on
// again.
void EmailPhoneViewControllerBase::editingChanged()
{
    // A change reported before viewDidLoad has made the bar buttons has nothing to update.
    if (!saveButton)
        return;
    const bool changed = inputHasChanged();
    saveButton->setEnabled(changed);
    makePrimaryButton->setEnabled(!changed);
    if (removeButton)
        removeButton->setEnabled(!changed);
}

// Sets the controls without looking at the input. Turning them on again therefore needs
// editingChanged right after, or Save and Remove would be enabled together.
void EmailPhoneViewControllerBase::toggleButtons(bool enabled)
{
    if (removeButton)
        removeButton->setEnabled(enabled);
    makePrimaryButton->setEnabled(enabled);
    cancelButton->setEnabled(enabled);
    saveButton->setEnabled(enabled);
    textField->setEnabled(enabled);
}

void EmailPhoneViewControllerBase::onTapSave()
{
    if (!saveButton->isEnabled())
        return;
    // An integrated item is not changed from here: the user gets the alert and no request is sent.
    // The check applies only to a stored item, as a new one has nothing to be integrated with.
    if (hasItem() && itemIsIntegrated()) {
        showIntegratedAlert();
        return;
    }
    // A stored item is updated and an empty editor adds a new one; updateRequest relies on this
    // choice, because the phone version reads existingPhone without a check.
    send(hasItem() ? updateRequest() : addRequest());
}

// Needs no hasItem test, since the button is built only for a stored additional item.
void EmailPhoneViewControllerBase::onTapRemove()
{
    if (itemIsIntegrated()) {
        showIntegratedAlert();
        return;
    }
    // The request is built when the user confirms, not when the alert opens, and cancelling sends
    // nothing.
    TopLevelPresentable::present(UIAlertControllerExt::make(
        removeAlertTitle(), removeAlertBody(), LocalizedString::remove().toUpper(), true, LocalizedString::cancel(),
        true, Platform::guarded(weak_from_this(), [this](UIAlertAction &) { send(removeRequest()); }), {}));
}

void EmailPhoneViewControllerBase::onTapMakePrimary()
{
    // The button is off while the form is edited, so what the user confirms here is the stored
    // item and not a half-typed value.
    TopLevelPresentable::present(UIAlertControllerExt::make(
        makePrimaryAlertTitle(), makePrimaryAlertBody(), LocalizedString::ok(), false, LocalizedString::cancel(), true,
        Platform::guarded(weak_from_this(), [this](UIAlertAction &) { send(makePrimaryRequest()); }), {}));
}

// Leaves at once when nothing would be lost. Otherwise the page is popped only from the alert's OK
// handler, and cancelling the alert keeps the form with its text.
void EmailPhoneViewControllerBase::onTapCancel()
{
    if (!inputHasChanged()) {
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    TopLevelPresentable::present(
        UIAlertControllerExt::make(LocalizedString::unsavedChanges(), LocalizedString::unsavedChangesConfirm(),
                                   LocalizedString::ok(), false, LocalizedString::cancel(), true,
                                   Platform::guarded(weak_from_this(),
                                                     [this](UIAlertAction &) {
                                                         if (auto *navigation = navigationController())
                                                             navigation->popViewController(true);
                                                     }),
                                   {}));
}

void EmailPhoneViewControllerBase::send(const Request &request)
{
    // Logged before the request goes out, so the event counts attempts, including those that fail.
    log(request.event);
    toggleButtons(false);
    // The callers pass a temporary Request that is gone when the reply comes, so the two parts
    // needed then are copied for the handler.
    const QString success = request.successMessage;
    const auto fail = request.fail;
    Account::requests().request<EmptyResponse>(
        userApiProvider(), request.target, nullptr,
        Platform::guarded(weak_from_this(),
                          [this, success, fail](Platform::Result<EmptyResponse, Platform::RequestError> result) {
                              if (!result) {
                                  // The order counts: toggleButtons turns everything on, then
                                  // editingChanged switches off what does not fit the text still
                                  // in the field. The input is kept, so the user can correct it
                                  // and save again.
                                  toggleButtons(true);
                                  editingChanged();
                                  fail(result.error());
                                  return;
                              }
                              // Taken before the pop, which may release this page and its returnTo
                              // member with it. What follows the pop uses only this local pointer
                              // and the captured text.
                              const auto profile = returnTo.lock();
                              if (auto *navigation = navigationController())
                                  navigation->popViewController(true);
                              // Told after the pop, so the profile screen is no longer covered by
                              // the editor. If that screen has gone the pointer is null, and the
                              // banner still shows.
                              if (profile)
                                  profile->editorFinished();
                              (new Banner(success, UIColor::bannerGreen()))->present(nullptr);
                          }));
}

// Takes the place of send for an integrated item, from Save and from Remove: it explains why
// nothing was changed and offers a call to support next to OK.
void EmailPhoneViewControllerBase::showIntegratedAlert()
{
    auto alert = std::make_shared<UIAlertController>(QString(), integratedMessage(), UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make(LocalizedString::ok(), UIAlertAction::Style::defaultStyle));
    alert->addAction(UIAlertAction::make(
        LocalizedString::callSupport(), UIAlertAction::Style::defaultStyle,
        Platform::guarded(weak_from_this(), [this](UIAlertAction &) { callSupport(AnalyticsEvent::supportCall()); })));
    TopLevelPresentable::present(alert);
}

// E-mail ---------------------------------------------------------------------------------------------------------

bool EmailAddressViewController::inputHasChanged() const
{
    // An exact comparison: a different letter case or an added space counts as an edit and enables
    // Save.
    return itemValue() != textField->text();
}

QString EmailAddressViewController::navigationItemTitle() const
{
    // Unlike the phone editor, this one has no title for a first primary item: without a stored
    // address it adds an additional one.
    if (!existingEmail)
        return LocalizedString::Profile::addAdditionalEmail();
    return existingEmail->primary ? LocalizedString::Profile::editPrimaryEmail()
                                  : LocalizedString::Profile::editAdditionalEmail();
}

QString EmailAddressViewController::explanation() const
{
    return itemIsPrimary() ? LocalizedString::Profile::primaryEmailExplanation()
                           : LocalizedString::Profile::additionalContactInfoExplanation();
}

QString EmailAddressViewController::labelText() const
{
    return LocalizedString::Profile::emailAddress();
}

QString EmailAddressViewController::integratedMessage() const
{
    return LocalizedString::Profile::modifyLVEmailMessage();
}

QString EmailAddressViewController::removeAlertTitle() const
{
    return LocalizedString::Profile::removeEmailTitle();
}

QString EmailAddressViewController::removeAlertBody() const
{
    return LocalizedString::Profile::removeEmailMessage();
}

QString EmailAddressViewController::makePrimaryAlertTitle() const
{
    return LocalizedString::Profile::replacePrimaryEmailConfirmTitle();
}

QString EmailAddressViewController::makePrimaryAlertBody() const
{
    return LocalizedString::Profile::replacePrimaryEmailConfirmBody();
}

// The address is sent as it stands in the field. The four e-mail requests share one fallback text
// and differ in the error type that reads the server's refusal.
EmailPhoneViewControllerBase::Request EmailAddressViewController::addRequest() const
{
    return {UserAPI::emailAdd(textField->text()), AnalyticsEvent::emailAddSave(),
            LocalizedString::Profile::additionalEmailSaved(),
            failure<UserEmailAddError>(LocalizedString::EditProfile::Email::Error::emailSave())};
}

// The stored address tells the server which item to change and the field's text is its
// replacement, so the two must keep this order.
EmailPhoneViewControllerBase::Request EmailAddressViewController::updateRequest() const
{
    return {UserAPI::emailUpdate(itemValue(), textField->text()), AnalyticsEvent::emailEditSave(),
            itemIsPrimary() ? LocalizedString::Profile::primaryEmailSaved()
                            : LocalizedString::Profile::additionalEmailSaved(),
            failure<UserEmailUpdateError>(LocalizedString::EditProfile::Email::Error::emailSave())};
}

// Names the stored address, not the field. The success text speaks of an additional address
// because Remove is not offered for the primary one.
EmailPhoneViewControllerBase::Request EmailAddressViewController::removeRequest() const
{
    return {UserAPI::emailRemove(itemValue()), AnalyticsEvent::emailRemove(),
            LocalizedString::Profile::additionalEmailRemovedSuccess(),
            failure<UserEmailRemoveError>(LocalizedString::EditProfile::Email::Error::emailSave())};
}

EmailPhoneViewControllerBase::Request EmailAddressViewController::makePrimaryRequest() const
{
    return {UserAPI::emailPrimary(itemValue()), AnalyticsEvent::emailMakePrimary(),
            LocalizedString::Profile::replacePrimaryEmailSuccess(),
            failure<UserEmailPrimaryError>(LocalizedString::EditProfile::Email::Error::emailSave())};
}

// Phone ----------------------------------------------------------------------------------------------------------

void PhoneNumberViewController::addFields(QVBoxLayout *column)
{
    countryPickerTextField = new CountryPickerTextField(view());
    countryPickerTextField->setLabelText(LocalizedString::Profile::country());
    countryPickerTextField->setText(existingPhone ? existingPhone->country : QStringLiteral("US"));
    // Set after the country is filled in, so that first fill cannot reach valueChanged while the
    // text field and the lower buttons are still to be built.
    countryPickerTextField->pickerDelegate = this;
    column->addWidget(countryPickerTextField);
}

QString PhoneNumberViewController::itemValue() const
{
    // The stored number is shown in its display form; Save compares the field with the stored text.
    return existingPhone ? PhoneUtil::formatPhoneNumber(existingPhone->value, existingPhone->country) : QString();
}

void PhoneNumberViewController::valueChanged(const QString &, CountryPickerTextField &)
{
    // A new country alone is an edit too, so it has to refresh the buttons just as typing does.
    editingChanged();
}

// The country and the number are judged apart, and either one can make the form changed. With
// 5550100 stored and shown as 555-0100, both spellings count as unchanged, while 555-0101 does
// not. The display form is made with the stored country, so picking another one does not alter
// what the typed text is compared with.
bool PhoneNumberViewController::inputHasChanged() const
{
    const QString country = existingPhone ? existingPhone->country : QString();
    const QString value = existingPhone ? existingPhone->value : QString();
    const QString shown = itemValue();
    // The number shown at opening is the stored one in its display form: unchanged.
    const QString typed = textField->text();
    return countryPickerTextField->text() != country || (typed != value && typed != shown);
}

QString PhoneNumberViewController::navigationItemTitle() const
{
    // Tested before existingPhone, so a first primary number gets its own title whatever else is
    // set.
    if (isFirstPrimary)
        return LocalizedString::Profile::addPrimaryNumber();
    if (existingPhone)
        return existingPhone->primary ? LocalizedString::Profile::editPrimaryNumber()
                                      : LocalizedString::Profile::editAdditionalNumber();
    return LocalizedString::Profile::addAdditionalNumber();
}

QString PhoneNumberViewController::explanation() const
{
    return isFirstPrimary || itemIsPrimary() ? LocalizedString::Profile::primaryPhoneExplanation()
                                             : LocalizedString::Profile::additionalContactInfoExplanation();
}

QString PhoneNumberViewController::labelText() const
{
    return LocalizedString::Profile::phoneNumber();
}

QString PhoneNumberViewController::integratedMessage() const
{
    return LocalizedString::Profile::modifyTwilioPhoneMessage();
}

QString PhoneNumberViewController::removeAlertTitle() const
{
    return LocalizedString::Profile::removePhoneTitle();
}

QString PhoneNumberViewController::removeAlertBody() const
{
    return LocalizedString::Profile::removePhoneMessage();
}

QString PhoneNumberViewController::makePrimaryAlertTitle() const
{
    return LocalizedString::Profile::replacePrimaryPhoneConfirmTitle();
}

QString PhoneNumberViewController::makePrimaryAlertBody() const
{
    return LocalizedString::Profile::replacePrimaryPhoneConfirmBody();
}

// The country goes along with the number as typed. There is no stored phone to ask whether it is
// primary, so isFirstPrimary alone picks the success text.
EmailPhoneViewControllerBase::Request PhoneNumberViewController::addRequest() const
{
    return {UserAPI::phoneAdd(textField->text(), countryPickerTextField->text()), AnalyticsEvent::phoneAddSave(),
            isFirstPrimary ? LocalizedString::Profile::primaryNumberSaved()
                           : LocalizedString::Profile::additionalNumberSaved(),
            failure<UserPhoneAddError>(LocalizedString::EditProfile::Phone::Error::phoneSave())};
}

EmailPhoneViewControllerBase::Request PhoneNumberViewController::updateRequest() const
{
    // The item is named by existingPhone->value and not by itemValue(), which gives the display
    // form here. The new number and the picked country are sent together, even if only one of them
    // was edited.
    return {UserAPI::phoneUpdate(existingPhone->value, textField->text(), countryPickerTextField->text()),
            AnalyticsEvent::phoneEditSave(),
            isFirstPrimary || itemIsPrimary() ? LocalizedString::Profile::primaryNumberSaved()
                                              : LocalizedString::Profile::additionalNumberSaved(),
            failure<UserPhoneUpdateError>(LocalizedString::EditProfile::Phone::Error::phoneSave())};
}

// existingPhone is read without a check: the Remove button that leads here is built only when
// there is a stored item.
EmailPhoneViewControllerBase::Request PhoneNumberViewController::removeRequest() const
{
    return {UserAPI::phoneRemove(existingPhone->value), AnalyticsEvent::phoneRemove(),
            LocalizedString::Profile::additionalNumberRemovedSuccess(),
            failure<UserPhoneRemoveError>(LocalizedString::EditProfile::Phone::Error::phoneSave())};
}

EmailPhoneViewControllerBase::Request PhoneNumberViewController::makePrimaryRequest() const
{
    // Sends the stored number with its stored country. The picker cannot disagree when the button
    // is tapped, because a different country counts as an edit and turns Make Primary off.
    return {UserAPI::phonePrimary(existingPhone->value, existingPhone->country), AnalyticsEvent::phoneMakePrimary(),
            LocalizedString::Profile::replacePrimaryPhoneSuccess(),
            failure<UserPhonePrimaryError>(LocalizedString::EditProfile::Phone::Error::phoneSave())};
}
