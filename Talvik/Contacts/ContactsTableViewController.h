#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/User.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Table/RefreshControllable.h"

class Button;

// The contacts tab: the tablet users under "Starred", then everybody else under "All Contacts", each in the order
// the server listed them. The rows are read from the stored contacts every time, so the store is their only source;
// a pull, F5 or the refresh item asks the server again, and the Invite button shows when the server allows
// invitations.
class ContactsTableViewController : public UITableViewController,
                                    public virtual Notifiable,
                                    public RefreshControllable,
                                    public UserAPIConsumer,
                                    public SeguePerformable {
    Q_OBJECT
public:
    ContactsTableViewController();

    QList<UserPtr> starred() const;
    QList<UserPtr> unstarred() const;
    Button *inviteContactButton = nullptr;

    void reloadTableView();
    void onTapInviteContacts();
    void refresh() override;

    UIScrollView *scrollView() override;
    int numberOfSections(UITableView &) override { return 2; }
    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayCell(UITableView &, UITableViewCell &cell, const IndexPath &) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // Asks the server; a reply is stored only for the session that asked, then the rows are drawn again.
    void reload(bool logFailure);

    // The account the tab shows now, followed from one to the next.
    AccountRef account;
};
