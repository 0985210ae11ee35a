#pragma once

#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/TargetType/InviteAPI.h"

#include <functional>
#include <optional>

class Button;
class LabeledTextField;
class QLabel;
class QScrollArea;
class StyledLabel;
class UIActivityIndicatorView;
struct VCardContact;

// Invites a new family member by e-mail: the relative types the person's names and address, or reads them from a
// contact file exported by the desktop's address book, which also brings the person's phone number and birthday.
// Opened on the contacts tab's stack (a sent invitation goes back to the tab) or as a flow of its own from a link
// (a sent invitation closes the flow).
class InviteContactViewController : public UIViewController,
                                    public KeyboardAdjustable,
                                    public StoryboardControllerInstantiable,
                                    public InviteAPIConsumer,
                                    public UITextFieldDelegate {
    Q_OBJECT
public:
    // The desktop's file chooser for contact files, replaceable by tests: the chosen path, none on cancel.
    using ContactFileChooser = std::function<std::optional<QString>(QWidget *parent)>;
    static ContactFileChooser &contactFileChooser();

    StyledLabel *inviteLabel = nullptr;
    StyledLabel *messageLabel = nullptr;
    LabeledTextField *firstNameTextField = nullptr;
    LabeledTextField *lastNameTextField = nullptr;
    LabeledTextField *emailTextField = nullptr;
    QScrollArea *scrollArea = nullptr;
    Button *selectContactButton = nullptr;
    // Turns under Select Contact while a contact file is read.
    UIActivityIndicatorView *readingIndicator = nullptr;
    Button *sendInviteButton = nullptr;
    QLabel *informationLabel = nullptr;
    // From the last contact read, never typed: the birthday as "yyyy-MM-dd" and the first number in international
    // form.
    std::optional<QString> birthday;
    std::optional<QString> phoneNumber;
    UITextField *activeTextField = nullptr;

    QString firstName() const;
    QString lastName() const;
    QString email() const;
    bool allInviteFieldsValidated() const;
    bool isInviteLocked() const { return inviteLock; }
    bool isReadingContactFile() const { return readingContactFile; }

    // A contact chosen from a file fills all five values, clearing a number or birthday it does not have.
    void contactPicked(const VCardContact &contact);
    void enableSendInviteButton();
    void disableSendInviteButton();
    void onTapSelectContact();
    void onTapSendInvite();
    void onTapScreen();

    // The region a number without a country code is read in: the desktop's territory, "US" when it has none.
    static QString phoneRegion();

    bool textFieldShouldBeginEditing(UITextField &textField) override;
    bool textFieldShouldReturn(UITextField &textField) override;

    // The form's column scrolls clear of the on-screen keyboard, keeping sendInviteButton above it.
    QAbstractScrollArea *scrollView() const override;
    QWidget *keyboardAnchorView() const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupTextFields();
    void readContactFile(const QString &path);
    void setReadingContactFile(bool reading);
    void showContactFile(const QList<VCardContact> &contacts);
    void showContactChoice(const QList<VCardContact> &contacts);
    void leaveAfterSending();

    bool inviteLock = false;
    bool readingContactFile = false;
};

// The flow of its own that a link opens: the screen with a Done button that closes it without sending.
class InviteContactNavigationController : public UINavigationController,
                                          public StoryboardControllerPresentable<std::monostate> {
    Q_OBJECT
public:
    void viewWillPresent(const std::monostate &) override;
    void onTapDone();
};

struct InviteStoryboard : StoryboardInitialControllerPresentable<InviteStoryboard, InviteContactNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard();
};
