#include "Talvik/Contacts/ContactsTableViewController.h"

#include "Core/Localization/Categories/Contact.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Log/Log.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "Talvik/Contacts/ContactDetailTableViewController.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Contacts/ContactsTableViewCell.h"
#include "Talvik/Invite/InviteContactViewController.h"
#include "Talvik/UI/Button/Button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

ContactsTableViewController::ContactsTableViewController()
{
    setTitle(LocalizedString::Contact::contacts());
}

QList<UserPtr> ContactsTableViewController::starred() const
{
    return Store::User::starred();
}

QList<UserPtr> ContactsTableViewController::unstarred() const
{
    return Store::User::unstarred();
}

UIScrollView *ContactsTableViewController::scrollView()
{
    return tableView();
}

void ContactsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // Kept while the tab is hidden: a sign-up elsewhere or a removal redraws the list for its next showing.
    registerFor(NotificationNameExt::refreshContacts(), [this] { refresh(); });
    registerFor(NotificationNameExt::reloadContacts(), [this] { reloadTableView(); });
    // Whoever stored a new list, the rows follow it: after a login as another relative the shell loads that family
    // while the tab may already be on screen.
    Account::observe(this, [this](Account &shown) {
        account = shown.ref();
        connect(&shown.contacts(), &ContactsLoader::loaded, this, [this] { reloadTableView(); });
    });
    addRefreshControl();

    // F5 and the refresh item do what pulling the list does.
    auto *refreshAction = new QAction(tableView());
    refreshAction->setShortcut(QKeySequence::Refresh);
    refreshAction->setShortcutContext(Qt::WindowShortcut);
    tableView()->addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, [this] { refresh(); });
    navigationItem().setLeftBarButtonItems(
        {std::make_shared<UIBarButtonItem>(UIBarButtonItem::SystemItem::refresh, [this] { refresh(); })});

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 8);
    auto *title = TableViewTitle::root();
    title->initialize(LocalizedString::Contact::contacts());
    column->addWidget(title);
    inviteContactButton = new Button(header);
    inviteContactButton->setTitle(LocalizedString::Invite::inviteContact());
    inviteContactButton->setBackground(UIColor::brand());
    inviteContactButton->setStylePrimary(true);
    inviteContactButton->setApplyBrandingGradient(true);
    inviteContactButton->addShadow(2, Qt::black, QSizeF(0, 3), 0.2f);
    inviteContactButton->hide();
    connect(inviteContactButton, &UIButton::clicked, this, [this] { onTapInviteContacts(); });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 0, 16, 0);
    buttonRow->addWidget(inviteContactButton);
    column->addLayout(buttonRow);
    tableView()->setTableHeaderView(header);

    tableView()->registerCell<ContactsTableViewCell>();
    tableView()->setRowHeight(UITableView::automaticDimension);
    // The rows grow with the text: an estimate below their height would make and measure cells for rows that
    // turn out to lie below the view after each long jump.
    tableView()->setEstimatedRowHeight(int(76 * UIFont::fontScale()));
    // The section titles keep their own height; measured by their text alone they would lie over the first row.
    tableView()->setSectionHeaderHeight(TableViewSectionTitle::height);
    reload(false);
}

void ContactsTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    tableView()->reloadData();
}

void ContactsTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    inviteContactButton->setVisible(Defaults::invitesEnabled());
}

void ContactsTableViewController::reloadTableView()
{
    tableView()->reloadData();
}

void ContactsTableViewController::refresh()
{
    reload(true);
}

void ContactsTableViewController::reload(bool logFailure)
{
    auto reloaded = Platform::guarded(weak_from_this(), [this, logFailure](bool loaded) {
        endRefreshing();
        if (!loaded) {
            // The first load fails quietly: the stored rows stand until the next pull.
            if (logFailure)
                Log::error(QStringLiteral("the contacts could not be reloaded"));
            return;
        }
        // After the refresh control has settled, and also while the tab is on screen.
        MainQueue::async(Platform::guarded(weak_from_this(), [this] { reloadTableView(); }));
    });
    // Between accounts there is nobody's list to ask for.
    if (Account *shown = account.get())
        shown->contacts().reload(std::move(reloaded));
    else
        reloaded(false);
}

int ContactsTableViewController::numberOfRowsInSection(UITableView &, int section)
{
    if (section == 0)
        return int(starred().size());
    if (section == 1)
        return int(unstarred().size());
    return 0;
}

UITableViewCell *ContactsTableViewController::cellForRowAt(UITableView &table, const IndexPath &indexPath)
{
    auto *cell = table.dequeueReusableCell<ContactsTableViewCell>(indexPath);
    const QList<UserPtr> people = indexPath.section == 0 ? starred() : unstarred();
    const UserPtr user = indexPath.row < people.size() ? people.at(indexPath.row) : nullptr;
    // Only tablet users lie on their photo's colour.
    cell->initialize(user, indexPath.section == 0);
    return cell;
}

void ContactsTableViewController::willDisplayCell(UITableView &, UITableViewCell &cell, const IndexPath &)
{
    if (auto *contact = qobject_cast<ContactsTableViewCell *>(&cell))
        contact->loadPhoto();
}

QWidget *ContactsTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    auto *title = TableViewSectionTitle::root();
    title->initialize(section == 0   ? LocalizedString::Contact::starred()
                      : section == 1 ? LocalizedString::Contact::all()
                                     : QString());
    return title;
}

void ContactsTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    if (indexPath.section > 1)
        return;
    const QList<UserPtr> people = indexPath.section == 0 ? starred() : unstarred();
    if (indexPath.row < people.size())
        performGuardedSegue<ContactDetailTableViewController>(
            *this, ContactDetailInput{account, people.at(indexPath.row), std::nullopt});
}

void ContactsTableViewController::onTapInviteContacts()
{
    // Pushed on the tab's own stack: a sent invitation comes back here with its banner.
    performGuardedSegue<InviteContactViewController>(*this);
}
