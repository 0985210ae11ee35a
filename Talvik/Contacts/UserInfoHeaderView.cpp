/*
 * Shows a person's profile fields and collects edits until they are saved. initialize keeps the
 * person and fills the fields; edits go through touched, which records the field in edited so that
 * a later fill leaves it alone, and tells the delegate there are changes. saveInfo sends only the
 * differences from the user through the account's ProfileModel. The chosen birthday and place are
 * kept in birthdayDate and chosenLocation beside the text shown, because the server gets a
 * formatted date and an id.
 */
#include "Talvik/Contacts/UserInfoHeaderView.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Profile.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIDatePicker.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Field/LabeledTextField.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Error/User/UserSetProfileError.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// A birthday of unknown year is kept as year 1.
bool unknownYear(const QDateTime &date)
{
    return DateExt::year(date) == QLatin1String("0001");
}

QString birthdayText(const QDateTime &date)
{
    return unknownYear(date) ? DateExt::birthdayNoYearString(date) : DateExt::birthdayString(date);
}

} // namespace

UserInfoHeaderView::UserInfoHeaderView()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);
    profileInfoLabel = new StyledLabel(LocalizedString::Profile::information(), this);
    profileInfoLabel->setTextStyle(QStringLiteral("Headline"));
    profileInfoLabel->setWordWrap(true);
    column->addWidget(profileInfoLabel);

    auto field = [this, column](LabeledTextField *made, const QString &label) {
        made->setLabelText(label);
        made->setDelegate(this);
        connect(made->textField(), &UITextField::editingChanged, this, [this, made] { touched(made); });
        column->addWidget(made);
        return made;
    };
    firstNameTextField = field(new LabeledTextField(this), LocalizedString::Invite::firstName());
    lastNameTextField = field(new LabeledTextField(this), LocalizedString::Invite::lastName());
    birthdayTextField = field(new LabeledTextField(this), LocalizedString::Invite::SignUp::birthday());
    // The text comes from the stored profile or the picker, never from typing, since
    // changedProfile looks at birthdayDate and not at this text.
    birthdayTextField->textField()->setReadOnly(true);
    birthdayPicker = new UIDatePicker(this);
    birthdayPicker->setDatePickerMode(UIDatePicker::Mode::date);
    birthdayPicker->hide();
    column->addWidget(birthdayPicker);
    connect(birthdayPicker, &UIDatePicker::valueChanged, this, [this] { onBirthdayPickerValueChanged(); });
    genderTextField = new GenderPickerTextField(this);
    // The helper returns the base type, so the picker is stored in its own typed pointer first and
    // the result is ignored.
    field(genderTextField, LocalizedString::Invite::SignUp::gender());
    genderTextField->pickerDelegate = this;
    locationTextField = field(new LabeledTextField(this), LocalizedString::Profile::location());
    // Comes last because it goes through all five fields and the birthday picker, which must exist
    // by then.
    setEditMode(false);
}

void UserInfoHeaderView::initialize(const UserPtr &person, UserInfoHeaderViewDelegate *newDelegate)
{
    user = person;
    delegate = newDelegate;
    fill();
}

void UserInfoHeaderView::fill()
{
    if (!user)
        return;
    // A field the user has touched keeps its text, so filling again does not overwrite unsaved
    // input.
    if (!edited.contains(firstNameTextField))
        firstNameTextField->setText(user->firstName().value_or(QString()));
    if (!edited.contains(lastNameTextField))
        lastNameTextField->setText(user->lastName().value_or(QString()));
    if (!edited.contains(locationTextField))
        locationTextField->setText(user->location() ? user->location()->display : QString());
    const bool own = user->isEditable();
    birthdayTextField->setVisible(own);
    genderTextField->setVisible(own);
    // For a person who cannot be edited, birthday and gender are hidden, so there is nothing more
    // to fill.
    if (!own)
        return;
    if (!edited.contains(birthdayTextField) && user->birthday())
        birthdayTextField->setText(birthdayText(*user->birthday()));
    if (!edited.contains(genderTextField))
        genderTextField->setText(user->gender() ? UserGenderExt::localized(*user->gender()) : QString());
}

void UserInfoHeaderView::setEditMode(bool editing)
{
    editMode = editing;
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (LabeledTextField *field : {firstNameTextField, lastNameTextField, birthdayTextField,
                                    static_cast<LabeledTextField *>(genderTextField), locationTextField})
        field->setEnabled(editing);
    if (!editing)
        birthdayPicker->hide();
}

void UserInfoHeaderView::touched(QWidget *field)
{
    edited.insert(field);
    if (delegate)
        delegate->setChangesMade(true);
}

bool UserInfoHeaderView::textFieldShouldBeginEditing(UITextField &field)
{
    // The location is never typed here: a tap closes the keyboard and the birthday picker, opens
    // the search and refuses the focus. The choice comes back through setLocation.
    if (&field == locationTextField->textField()) {
        dismissKeyboard();
        if (delegate && user)
            delegate->showLocationSearchController(user);
        return false;
    }
    return true;
}

void UserInfoHeaderView::textFieldDidBeginEditing(UITextField &field)
{
    if (&field == birthdayTextField->textField())
        onTapBirthdayField();
}

void UserInfoHeaderView::onTapBirthdayField()
{
    if (!editMode)
        return;
    // A date picked earlier in this view wins over the stored birthday, and without either the
    // wheel opens on the current date.
    QDateTime date =
        birthdayDate.value_or(user && user->birthday() ? *user->birthday() : Platform::DateFormatEnvironment::now());
    // An unknown year opens the wheel in 1900 on the same day.
    if (unknownYear(date))
        date = date.addYears(1900 - date.date().year());
    // Set at each opening, so the limit follows the current day and a future birthday cannot be
    // picked.
    birthdayPicker->setMaximumDate(Platform::DateFormatEnvironment::now());
    birthdayPicker->setDate(date.toTimeZone(QTimeZone::utc()));
    birthdayPicker->show();
}

void UserInfoHeaderView::onBirthdayPickerValueChanged()
{
    setBirthdayDate(birthdayPicker->date());
}

void UserInfoHeaderView::setBirthdayDate(const QDateTime &date)
{
    birthdayDate = date;
    birthdayTextField->setText(DateExt::birthdayString(date));
    touched(birthdayTextField);
}

void UserInfoHeaderView::valueChanged(UserGender to, GenderPickerTextField &)
{
    // With no stored gender the comparison is never equal, so a first choice counts as a change.
    if (user && user->gender() == to)
        return;
    touched(genderTextField);
}

void UserInfoHeaderView::setLocation(qint64 id, const QString &display)
{
    locationTextField->setText(display);
    chosenLocation = id;
    const std::optional<qint64> stored = user && user->location() ? std::optional(user->location()->id) : std::nullopt;
    // A profile without a place compares as empty, which differs from every id, so a first choice
    // counts as a change. Choosing the stored place again does not mark the field.
    if (stored != id)
        touched(locationTextField);
}

UserAPI::Profile UserInfoHeaderView::changedProfile() const
{
    UserAPI::Profile profile;
    if (!user)
        return profile;
    // Names are compared trimmed, and a missing stored name counts as empty: "Ann " against a
    // stored "Ann" sends nothing, while clearing the field sends an empty name.
    const QString first = firstNameTextField->trimmedText();
    if (first != user->firstName().value_or(QString()))
        profile.firstname = first;
    const QString last = lastNameTextField->trimmedText();
    if (last != user->lastName().value_or(QString()))
        profile.lastname = last;
    // The dates are compared in the form the server gets, so two moments that give the same text
    // are no change.
    if (birthdayDate
        && (!user->birthday()
            || DateExt::birthdayAPIString(*birthdayDate) != DateExt::birthdayAPIString(*user->birthday())))
        profile.birthday = DateExt::birthdayAPIString(*birthdayDate);
    // The field shows the gender in the relative's language; the server gets its raw value.
    if (!genderTextField->trimmedText().isEmpty() && genderTextField->gender() != user->gender())
        profile.gender = genderTextField->gender();
    const std::optional<qint64> stored = user->location() ? std::optional(user->location()->id) : std::nullopt;
    // Only the last choice counts: with place 12 stored, choosing 40 and then 12 again sends no
    // place.
    if (chosenLocation && chosenLocation != stored)
        profile.locationID = chosenLocation;
    return profile;
}

void UserInfoHeaderView::saveInfo(Account &account)
{
    const UserAPI::Profile profile = changedProfile();
    // A field that was edited and then put back leaves no difference, so no request is sent.
    if (!profile.firstname && !profile.lastname && !profile.birthday && !profile.gender && !profile.locationID)
        return;
    // Withdrawn before the reply comes; the failure branch below sets it back to true.
    if (delegate)
        delegate->setChangesMade(false);
    // The reply can come after the view is deleted, which turns this pointer null. The banner and
    // the error report do not need the view, so they are shown either way.
    QPointer<UserInfoHeaderView> guard(this);
    account.profile().save(profile, [guard](Platform::Result<UserPtr, Platform::RequestError> result) {
        if (result) {
            if (guard)
                guard->edited.clear();
            MainQueue::async([] {
                (new Banner(LocalizedString::EditProfile::successfulSave(), UIColor::bannerGreen()))->present(nullptr);
            });
            return;
        }
        if (guard && guard->delegate)
            guard->delegate->setChangesMade(true);
        RequestFailure::report<UserSetProfileError>(result.error(), LocalizedString::EditProfile::Error::savingInfo());
    });
    dismissKeyboard();
}

void UserInfoHeaderView::dismissKeyboard()
{
    // The picker is a widget of its own beside the fields, so clearing their focus would not close
    // it.
    birthdayPicker->hide();
    for (LabeledTextField *field : {firstNameTextField, lastNameTextField, birthdayTextField,
                                    static_cast<LabeledTextField *>(genderTextField), locationTextField})
        field->textField()->clearFocus();
}
