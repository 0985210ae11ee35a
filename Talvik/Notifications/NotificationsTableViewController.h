#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Error/Notification/NotificationErrors.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/TargetType/NotificationAPI.h"

#include <QWidget>

class UILabel;
class UIBarButtonItem;

// One notification: its text and its age.
class NotificationsTableViewCell : public UITableViewCell, public Nibbable<NotificationsTableViewCell> {
    Q_OBJECT
public:
    NotificationsTableViewCell();
    void initialize(const Notification &notification);
    void prepareForReuse() override;

    UILabel *textContentLabel = nullptr;
    UILabel *createdLabel = nullptr;
};

// A section's title; the New section also shows the unread count, "99+" from 100 on.
class NotificationsTableViewSectionTitle : public QWidget, public Nibbable<NotificationsTableViewSectionTitle> {
    Q_OBJECT
public:
    static constexpr int height = 64;
    NotificationsTableViewSectionTitle();
    void initialize(int section, qint64 count);

    UILabel *label = nullptr;
    QWidget *countView = nullptr;
    UILabel *countLabel = nullptr;
};

// The notification centre: New and Seen, in cache order, with dismiss, dismiss-all, paging and refresh.
class NotificationsTableViewController : public UITableViewController,
                                         public NotificationAPIConsumer,
                                         public NotificationListErrorDelegate {
    Q_OBJECT
public:
    static const QList<PushSubject::Notify> &subjectWhitelist();

    NotificationsTableViewController();

    QList<Notification> newNotifications() const;
    QList<Notification> seenNotifications() const;
    std::shared_ptr<UIBarButtonItem> dismissAllItem;

    void onTapDismissAll();
    void dismiss(const IndexPath &indexPath);
    void refresh();
    void reload(const std::optional<QDateTime> &before);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfSections(UITableView &) override { return 2; }
    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    QString titleForHeaderInSection(UITableView &, int section) override;
    QWidget *viewForHeaderInSection(UITableView &, int section) override;
    std::optional<int> heightForHeaderInSection(UITableView &, int section) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;
    void willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath) override;
    std::optional<UISwipeActionsConfiguration> trailingSwipeActionsConfigurationForRowAt(UITableView &,
                                                                                         const IndexPath &) override;

private:
    std::optional<Notification> notification(const IndexPath &indexPath) const;
    void setFilteredNotificationsAndReloadTable();

    QList<Notification> filteredNotifications;
    bool loadMore = true;
    bool loading = false;
};
