#pragma once

#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/Error/Notification/NotificationErrors.h"
#include "Talvik/Feed/UserImageTappable.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/Notifications/NotificationListLoader.h"
#include "Talvik/Notifications/NotificationsRoute.h"
#include "Talvik/TargetType/NotificationAPI.h"

#include <QWidget>

class ActivityIndicatedImageView;
class StyledLabel;
class UIBarButtonItem;

// Hears a tap on the photo of the person a notification is about.
class NotificationsTableViewCellDelegate : public virtual UserImageTappable { };

// One notification: the photo of the person it is about, its text and its age.
class NotificationsTableViewCell : public UITableViewCell, public Nibbable<NotificationsTableViewCell> {
    Q_OBJECT
public:
    NotificationsTableViewCell();
    void initialize(const Notification &notification, NotificationsTableViewCellDelegate *delegate);
    void onTapProfileImage();
    void prepareForReuse() override;

    ActivityIndicatedImageView *profileImageView = nullptr;
    StyledLabel *textContentLabel = nullptr;
    StyledLabel *createdLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NotificationsTableViewCellDelegate *delegate = nullptr;
    std::optional<Notification> notification;
};

// A section's title; the New section also shows, in a round badge, how many listed notifications are unread:
// "99" with a plus sign beside it from 100 on.
class NotificationsTableViewSectionTitle : public QWidget, public Nibbable<NotificationsTableViewSectionTitle> {
    Q_OBJECT
public:
    static constexpr int height = 64;
    NotificationsTableViewSectionTitle();
    void initialize(int section);

    StyledLabel *label = nullptr;
    QWidget *countView = nullptr;
    StyledLabel *countLabel = nullptr;
    StyledLabel *plusLabel = nullptr;
};

// The notification centre: New and Seen, in cache order, with dismiss, dismiss-all, paging and refresh.
class NotificationsTableViewController : public UITableViewController,
                                         public NotificationListErrorDelegate,
                                         public APIUnauthorizedSegueable,
                                         public NotificationsTableViewCellDelegate,
                                         public SeguePerformable,
                                         public UIRouteDestination<NotificationsTableViewController> {
    Q_OBJECT
public:
    static const QList<PushSubject::Notify> &subjectWhitelist();

    NotificationsTableViewController();
    // The account the list is opened for.
    void receive(const AccountRef &opener) override { account = opener; }

    QList<Notification> newNotifications() const;
    QList<Notification> seenNotifications() const;
    std::shared_ptr<UIBarButtonItem> dismissAllItem;

    void onTapDismissAll();
    void dismiss(const IndexPath &indexPath);
    void refresh();
    void reload(const std::optional<QDateTime> &before);

    // The list is shown over the feed, whose handler of the refusal comes back to it and logs out.
    void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) override;

protected:
    // A photo tapped in the list opens its person for the list's account.
    AccountRef tappedFor() const override { return account; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfSections(UITableView &) override { return 2; }
    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    // The notification's id, the same in either section.
    QString identityForRowAt(UITableView &, const IndexPath &indexPath) override;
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

    // The list of the account it was opened for, none once that account has ended.
    NotificationListLoader *loader() const;

    AccountRef account;
    QList<Notification> filteredNotifications;
};
