#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/Email.h"
#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Contacts/UserInfoHeaderView.h"
#include "Talvik/Contacts/UserInfoRoute.h"

#include <QWidget>

#include <variant>

class ActivityIndicatedImageView;
class BackgroundGradableView;
class Button;
class LabeledTextField;
class QScrollArea;
class QVBoxLayout;
class StyledLabel;
class UIBarButtonItem;
class UIButton;

// One e-mail address or phone number of a profile.
using ContactItem = std::variant<Email, Phone>;

// Who opens the editors of the relative's own addresses and numbers: with the item to edit, or none to add one.
class EmailPhoneViewControllerShowable {
public:
    virtual ~EmailPhoneViewControllerShowable() = default;
    virtual void showEmailAddressViewController(const std::optional<Email> &existingEmail) = 0;
    virtual void showPhoneNumberViewController(const std::optional<Phone> &existingPhone) = 0;
};

// One row of a profile's contact information: the address or the number as shown, and Edit on the own profile.
class UserInfoTableViewCell : public QWidget, public Nibbable<UserInfoTableViewCell> {
    Q_OBJECT
public:
    UserInfoTableViewCell();
    void initialize(const ContactItem &item, bool isEditable, EmailPhoneViewControllerShowable *delegate);
    void onTapEdit();

    LabeledTextField *textField = nullptr;
    UIButton *editButton = nullptr;

private:
    std::optional<ContactItem> item;
    EmailPhoneViewControllerShowable *delegate = nullptr;
};

// The end of the own profile: "Add Contact Information", which asks whether a number or an address is added.
class UserInfoFooterView : public QWidget, public Nibbable<UserInfoFooterView> {
    Q_OBJECT
public:
    UserInfoFooterView();
    void initialize(EmailPhoneViewControllerShowable *delegate);
    void onTapAddContactInfo();

    Button *button = nullptr;
    StyledLabel *footnoteLabel = nullptr;

private:
    EmailPhoneViewControllerShowable *delegate = nullptr;
};

// A person's profile: photo on a band tinted from it, names, birthday, gender and place, then the primary and the
// additional addresses and numbers. The signed-in relative's own profile can be edited and saved, each address and
// number opens its editor, and the place field opens the place search; anybody else's is read-only.
class UserInfoViewController : public UIViewController,
                               public virtual Notifiable,
                               public KeyboardAdjustable,
                               public UserInfoHeaderViewDelegate,
                               public EmailPhoneViewControllerShowable,
                               public UserAPIConsumer,
                               public SeguePerformable,
                               public StoryboardControllerInstantiable,
                               public UIRouteDestination<UserInfoViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override;
    UserInfoViewController();

    UserPtr user() const { return shown; }
    void setUser(const UserPtr &user);
    // The place last chosen in the place search; applied at every appearance.
    struct UserLocation {
        std::optional<qint64> id;
        std::optional<QString> display;
    };
    std::optional<UserLocation> location;

    // E-mail addresses before phone numbers, each in the profile's order.
    QList<ContactItem> primaries() const;
    QList<ContactItem> additionals() const;
    bool isInEditMode() const { return editMode; }
    bool changesMade() const { return changed; }
    void setChangesMade(bool changed) override;

    void onTapSave();
    // Asks the server for the relative's profile; stored (and so shown) only for the session that asked.
    void fetchProfile();
    void showLocationSearchController(const UserPtr &user) override;
    void showEmailAddressViewController(const std::optional<Email> &existingEmail) override;
    void showPhoneNumberViewController(const std::optional<Phone> &existingPhone) override;
    // An editor saved: the profile is asked for again.
    void editorFinished();
    void prepare(UIStoryboardSegue &segue) override;
    // The own profile's photo editor.
    void onTapEditProfilePhoto();

    UserInfoHeaderView *headerView = nullptr;
    BackgroundGradableView *topView = nullptr;
    ActivityIndicatedImageView *profileImageView = nullptr;
    StyledLabel *topViewLabel = nullptr;
    std::shared_ptr<UIBarButtonItem> saveBarButtonItem;
    QWidget *sections = nullptr;
    UserInfoFooterView *footerView = nullptr;
    QScrollArea *scrollArea = nullptr;

    // While a field of the header is edited, the page scrolls it clear of the on-screen keyboard.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setup();
    void setupProfileImage();
    void reloadSections();
    void userUpdated(const UserPtr &updated);

    UserPtr shown;
    bool editMode = false;
    bool changed = false;
    // The account the page was opened for: the relative's own profile is loaded and saved through it.
    AccountRef account;
};
