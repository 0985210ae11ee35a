#pragma once

#include "Core/API/Error/Grandma/GrandmaGetUsageError.h"
#include "Core/API/Response/Grandma/GetUsageResponse.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/App/Table/RefreshControllable.h"
#include "Talvik/Contacts/GrandmaSelector.h"
#include "Talvik/Usage/UsageRoute.h"

#include <QList>

#include <optional>

class Button;
class StyledLabel;
class UsageTableHeaderView;

// A tablet user's usage: the header (title and the selector of the tablet users the relative edits), this month's
// and last month's calendars and the most-used apps. The screen asks for the contacts first, then for the selected
// tablet user's usage, and hands what comes to the cards through the usage notifications; it draws no statistics
// itself. Pulling, F5 and the refresh action load both again. Every load ends in the data, in the error look with
// a retry, or, with no tablet user to show, in the empty look; the refresh indicator stops either way.
class UsageTableViewController : public UIViewController,
                                 public virtual Notifiable,
                                 public StoryboardControllerInstantiable,
                                 public GrandmaGetUsageDelegate,
                                 public GrandmaSelectorDelegate,
                                 public RefreshControllable,
                                 public SeguePerformable,
                                 public UIRouteDestination<UsageTableViewController> {
    Q_OBJECT
public:
    UsageTableViewController();
    ~UsageTableViewController() override;

    // The account the screen is opened for: its contacts and usage are what it shows.
    void receive(const AccountRef &opener) override { account = opener; }

    // What the screen shows below its header.
    enum class State { loading, data, error, empty };

    UsageTableHeaderView *usageHeaderView = nullptr;
    // The cells that hold the cards, in order: this month, last month, the most-used apps.
    QList<QWidget *> cardCells;
    // The error look: the text and its retry button.
    QWidget *errorView = nullptr;
    StyledLabel *errorLabel = nullptr;
    Button *retryButton = nullptr;

    UserPtr selectedGrandma() const;
    const std::optional<Usage> &usage() const { return applied; }
    State state() const { return shown; }
    bool contactsLoaded() const { return contactsApplied; }

    void addCardShadows();
    // The selected tablet user's usage; the cards show their loading look until it comes.
    void reload();
    // The contacts again, then the usage of the tablet user the selector picks.
    void refresh() override;
    void populateWithData();
    void setToLoading();
    // A refusal is logged where the request was made; the error look follows from the failed load.
    void handle(const GrandmaGetUsageError &error) override;
    void grandmaSelectorDidSelect(const UserPtr &user) override;
    UIScrollView *scrollView() override { return scroll; }
    void prepare(UIStoryboardSegue &segue) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadContacts(bool opening);
    void showError(bool contactsFailed);
    void showEmpty();
    void show(State state);
    // Closes this screen only: popped when something lies under it in its stack, else dismissed.
    void close();

    UIScrollView *scroll = nullptr;
    QWidget *cardsView = nullptr;
    std::optional<Usage> applied;
    State shown = State::loading;
    bool contactsApplied = false;
    // What the retry asks again: the contacts when they failed, else the usage.
    bool retryContacts = false;
    // The account the screen was opened for; none once it has ended.
    AccountRef account;
};
