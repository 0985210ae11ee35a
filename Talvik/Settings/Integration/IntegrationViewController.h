#pragma once

#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/Enum/IntegrationService.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/Error/Link/LinkErrors.h"
#include "Talvik/Response/Link/LinkResponses.h"
#include "Talvik/Settings/Integration/IntegrationRoute.h"
#include "Talvik/TargetType/LinkAPI.h"

#include <optional>

class Button;
class UIImageView;
class UILabel;
class UISwitch;

class IntegrationsTableViewCellDelegate {
public:
    virtual ~IntegrationsTableViewCellDelegate() = default;
    virtual void onCellChanged() = 0;
    virtual void presentFacebookLogin() = 0;
};

// One linked account: its name, a mark when the network reports it broken, and its switch. Switching on links it
// again with the network's stored token (or asks for a login when there is none); switching off disables it on the
// server. While a change is under way the switch is inert; every outcome, a failure without an answer included,
// gives it back.
class IntegrationsTableViewCell : public UITableViewCell,
                                  public Nibbable<IntegrationsTableViewCell>,
                                  public LinkAPIConsumer,
                                  public LinkDisableErrorDelegate,
                                  public Notifiable {
    Q_OBJECT
public:
    IntegrationsTableViewCell();

    UILabel *label = nullptr;
    UISwitch *enabledSwitch = nullptr;
    UIImageView *statusImageView = nullptr;

    void initialize(const Integration &integration, std::weak_ptr<IntegrationsTableViewCellDelegate> delegate);
    bool isRequesting() const;
    const std::optional<Integration> &account() const { return integration; }

    void handle(const LinkDisableError &error) override;

private:
    void onEnabledChanged();
    void enable();
    void disable();
    void handleNotification(bool success);
    void setSwitchExplicitly(bool on);
    void showAccount();

    std::optional<Integration> integration;
    std::weak_ptr<IntegrationsTableViewCellDelegate> delegate;
    Platform::Lifetime lifetime;
};

// The linked accounts of one service: the list from the server (again on each `refreshIntegrations` and after a
// link), the relink notice while the Facebook link is broken, and Add Account.
class IntegrationViewController : public UITableViewController,
                                  public LinkAPIConsumer,
                                  public LinkListErrorDelegate,
                                  public IntegrationsTableViewCellDelegate,
                                  public Notifiable,
                                  public virtual StoryboardControllerInstantiable,
                                  public UIRouteDestination<IntegrationViewController> {
    Q_OBJECT
public:
    void receive(const Input &input) override { service = input; }
    std::optional<IntegrationService> service;

    void reloadRemote();
    void onTapAddAccount();
    bool isLoading() const { return loading; }
    const QList<Integration> &accounts() const { return list; }

    void onCellChanged() override { }
    void presentFacebookLogin() override;
    void handle(const LinkListError &error) override;

    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    std::optional<int> heightForHeaderInSection(UITableView &, int section) override;

    UILabel *descriptionLabel = nullptr;
    UILabel *noAccountsLabel = nullptr;
    Button *addAccountButton = nullptr;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    bool showsRelinkHeader() const;
    void updateEmptyState();

    QList<Integration> list;
    bool loading = false;
    NewestRequest newestList;
};
