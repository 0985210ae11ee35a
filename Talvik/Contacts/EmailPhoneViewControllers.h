#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/Email.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Field/PickerTextField.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Contacts/EmailPhoneRoutes.h"
#include "Talvik/Settings/SupportCallable.h"

#include <functional>

class LabeledTextField;
class StyledLabel;
class UIBarButtonItem;
class UIButton;
class QVBoxLayout;
class UserInfoViewController;

// The editor of one of the relative's own addresses or numbers, or of a new one: Save adds or updates it, Make
// Primary promotes it, the red mark removes it. An item the tablet needs (integrated) is never changed here: its
// editor explains why and offers to call support. While a request runs the field and every button are frozen, so
// one tap sends one request; a success returns to the profile, which asks the server for the new lists.
class EmailPhoneViewControllerBase : public UIViewController, public UserAPIConsumer, public SupportCallable {
    Q_OBJECT
public:
    bool isFirstPrimary = false;
    std::weak_ptr<UserInfoViewController> returnTo;

    StyledLabel *subtitleLabel = nullptr;
    LabeledTextField *textField = nullptr;
    StyledLabel *explanationLabel = nullptr;
    UIButton *makePrimaryButton = nullptr;
    UIButton *removeButton = nullptr;
    std::shared_ptr<UIBarButtonItem> saveButton;
    std::shared_ptr<UIBarButtonItem> cancelButton;

    void onTapSave();
    void onTapCancel();
    void onTapRemove();
    void onTapMakePrimary();
    void editingChanged();

protected:
    // What each editor answers.
    struct Request {
        UserAPI target;
        AnalyticsEvent event;
        QString successMessage;
        // Handles a refusal with its code and shows the flow's generic text for a failure without one.
        std::function<void(const Platform::RequestError &)> fail;
    };
    virtual bool hasItem() const = 0;
    virtual bool itemIsPrimary() const = 0;
    virtual bool itemIsIntegrated() const = 0;
    virtual bool inputHasChanged() const = 0;
    virtual QString itemValue() const = 0;
    virtual QString navigationItemTitle() const = 0;
    virtual QString explanation() const = 0;
    virtual QString labelText() const = 0;
    virtual QString integratedMessage() const = 0;
    virtual QString removeAlertTitle() const = 0;
    virtual QString removeAlertBody() const = 0;
    virtual QString makePrimaryAlertTitle() const = 0;
    virtual QString makePrimaryAlertBody() const = 0;
    virtual Request addRequest() const = 0;
    virtual Request updateRequest() const = 0;
    virtual Request removeRequest() const = 0;
    virtual Request makePrimaryRequest() const = 0;
    // Fields an editor adds under the value field (the phone's country).
    virtual void addFields(QVBoxLayout *) { }

    void viewDidLoad() override;
    void send(const Request &request);
    void toggleButtons(bool enabled);
    void showIntegratedAlert();
};

class EmailAddressViewController : public EmailPhoneViewControllerBase,
                                   public StoryboardControllerInstantiable,
                                   public UIRouteDestination<EmailAddressViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { existingEmail = input; }
    std::optional<Email> existingEmail;

protected:
    bool hasItem() const override { return existingEmail.has_value(); }
    bool itemIsPrimary() const override { return existingEmail && existingEmail->primary; }
    bool itemIsIntegrated() const override { return existingEmail && existingEmail->integrated.value_or(false); }
    bool inputHasChanged() const override;
    QString itemValue() const override { return existingEmail ? existingEmail->value : QString(); }
    QString navigationItemTitle() const override;
    QString explanation() const override;
    QString labelText() const override;
    QString integratedMessage() const override;
    QString removeAlertTitle() const override;
    QString removeAlertBody() const override;
    QString makePrimaryAlertTitle() const override;
    QString makePrimaryAlertBody() const override;
    Request addRequest() const override;
    Request updateRequest() const override;
    Request removeRequest() const override;
    Request makePrimaryRequest() const override;
};

class PhoneNumberViewController : public EmailPhoneViewControllerBase,
                                  public CountryPickerTextFieldDelegate,
                                  public StoryboardControllerInstantiable,
                                  public UIRouteDestination<PhoneNumberViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { existingPhone = input; }
    std::optional<Phone> existingPhone;
    CountryPickerTextField *countryPickerTextField = nullptr;

    void valueChanged(const QString &to, CountryPickerTextField &picker) override;

protected:
    bool hasItem() const override { return existingPhone.has_value(); }
    bool itemIsPrimary() const override { return existingPhone && existingPhone->primary; }
    bool itemIsIntegrated() const override { return existingPhone && existingPhone->integrated.value_or(false); }
    bool inputHasChanged() const override;
    QString itemValue() const override;
    QString navigationItemTitle() const override;
    QString explanation() const override;
    QString labelText() const override;
    QString integratedMessage() const override;
    QString removeAlertTitle() const override;
    QString removeAlertBody() const override;
    QString makePrimaryAlertTitle() const override;
    QString makePrimaryAlertBody() const override;
    Request addRequest() const override;
    Request updateRequest() const override;
    Request removeRequest() const override;
    Request makePrimaryRequest() const override;
    void addFields(QVBoxLayout *column) override;
};
