#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/User.h"
#include "Platform/UI/UITextField.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>

class Account;
class LabeledTextField;
class StyledLabel;
class UIDatePicker;

// Who hears of the header's edits and opens its place search.
class UserInfoHeaderViewDelegate {
public:
    virtual ~UserInfoHeaderViewDelegate() = default;
    virtual void setChangesMade(bool changed) = 0;
    virtual void showLocationSearchController(const UserPtr &user) = 0;
};

// The profile's names, birthday, gender and place. For the signed-in relative, in edit mode, the fields can be
// changed; Save sends what the fields show where it differs from the stored profile. A new profile from the server
// (after a save, an editor, a photo) refreshes only the fields the relative has not touched since.
class UserInfoHeaderView : public QWidget,
                           public Nibbable<UserInfoHeaderView>,
                           public UserAPIConsumer,
                           public UITextFieldDelegate,
                           public GenderPickerTextFieldDelegate {
    Q_OBJECT
public:
    UserInfoHeaderView();

    void initialize(const UserPtr &user, UserInfoHeaderViewDelegate *delegate);
    void setEditMode(bool editing);
    bool isInEditMode() const { return editMode; }
    // The place chosen in the place search: shown, and kept to be saved when it is not the stored one.
    void setLocation(qint64 id, const QString &display);
    std::optional<qint64> locationId() const { return chosenLocation; }
    void setBirthdayDate(const QDateTime &date);
    // Saves the changed fields to the profile of the account the page was opened for.
    void saveInfo(Account &account);
    void dismissKeyboard();
    // The form Save sends now; every member absent means there is nothing to save.
    UserAPI::Profile changedProfile() const;

    StyledLabel *profileInfoLabel = nullptr;
    LabeledTextField *firstNameTextField = nullptr;
    LabeledTextField *lastNameTextField = nullptr;
    LabeledTextField *birthdayTextField = nullptr;
    GenderPickerTextField *genderTextField = nullptr;
    LabeledTextField *locationTextField = nullptr;
    UIDatePicker *birthdayPicker = nullptr;

    bool textFieldShouldBeginEditing(UITextField &field) override;
    void textFieldDidBeginEditing(UITextField &field) override;
    void valueChanged(UserGender to, GenderPickerTextField &picker) override;

private:
    void fill();
    void touched(QWidget *field);
    void onTapBirthdayField();
    void onBirthdayPickerValueChanged();

    UserPtr user;
    UserInfoHeaderViewDelegate *delegate = nullptr;
    bool editMode = false;
    std::optional<QDateTime> birthdayDate;
    std::optional<qint64> chosenLocation;
    // Fields the relative changed since the last save: a refreshed profile leaves them as they are.
    QSet<QWidget *> edited;
};
