#include "Talvik/Notifications/NotificationsTableViewController.h"

#include "Core/Extension/Date/DateExt.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIRefreshControl.h"
#include "Talvik/App/AppHooks.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Notification/NotificationResponses.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

NotificationsTableViewCell::NotificationsTableViewCell()
{
    textContentLabel = new UILabel(QString(), contentView());
    textContentLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    textContentLabel->setWordWrap(true);
    createdLabel = new UILabel(QString(), contentView());
    createdLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    createdLabel->setTextColor(UIColor::textGrayDark());
    auto *column = new QVBoxLayout(contentView());
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(4);
    column->addWidget(textContentLabel);
    column->addWidget(createdLabel);
}

void NotificationsTableViewCell::initialize(const Notification &notification)
{
    textContentLabel->setText(notification.localizedText().value_or(notification.text));
    createdLabel->setText(DateExt::contextual(notification.created));
}

void NotificationsTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    textContentLabel->clear();
    createdLabel->clear();
}

NotificationsTableViewSectionTitle::NotificationsTableViewSectionTitle()
{
    label = new UILabel(QString(), this);
    label->setFont(UIFont::preferredFont(UIFont::TextStyle::title3));
    countView = new QWidget(this);
    countView->setObjectName(QStringLiteral("countView"));
    countView->setStyleSheet(
        QStringLiteral("#countView { background: %1; border-radius: 12px; }").arg(UIColor::brandAccessible().name()));
    countLabel = new UILabel(QString(), countView);
    countLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    countLabel->setTextColor(Qt::white);
    auto *badge = new QHBoxLayout(countView);
    badge->setContentsMargins(8, 2, 8, 2);
    badge->addWidget(countLabel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->addWidget(label);
    row->addSpacing(8);
    row->addWidget(countView, 0, Qt::AlignVCenter);
    row->addStretch();
}

void NotificationsTableViewSectionTitle::initialize(int section, qint64 count)
{
    label->setText(section == 0 ? LocalizedString::Notification::new_() : LocalizedString::Notification::seen());
    countView->setVisible(section == 0);
    countLabel->setText(count >= 100 ? QStringLiteral("99+") : QString::number(count));
}

const QList<PushSubject::Notify> &NotificationsTableViewController::subjectWhitelist()
{
    using N = PushSubject::Notify;
    static const QList<N> list{N::newCommentMyPost, N::newCommentSibling, N::newCommentByGrandma, N::contactsBirthdays,
                               N::contactsNewInvite};
    return list;
}

NotificationsTableViewController::NotificationsTableViewController()
    : filteredNotifications(Notification::filter(Store::Notification::list(), subjectWhitelist()))
{
}

QList<Notification> NotificationsTableViewController::newNotifications() const
{
    QList<Notification> out;
    for (const Notification &n : filteredNotifications)
        if (!n.isOpened)
            out.append(n);
    return out;
}

QList<Notification> NotificationsTableViewController::seenNotifications() const
{
    QList<Notification> out;
    for (const Notification &n : filteredNotifications)
        if (n.isOpened)
            out.append(n);
    return out;
}

void NotificationsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    setTitle(LocalizedString::Notification::notifications());
    dismissAllItem = std::make_shared<UIBarButtonItem>(LocalizedString::Notification::dismissAll(),
                                                       UIBarButtonItem::Style::plain, [this] { onTapDismissAll(); });
    navigationItem().setRightBarButtonItem(dismissAllItem);
    log(AnalyticsEvent::notificationsView());
    setRefreshControl(new UIRefreshControl);
    connect(refreshControl(), &UIRefreshControl::valueChanged, this, [this] { refresh(); });
    tableView()->registerCell<NotificationsTableViewCell>();
    reload(std::nullopt);
}

void NotificationsTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::refresh()
{
    log(AnalyticsEvent::notificationsRefresh());
    reload(std::nullopt);
    loadMore = true;
}

void NotificationsTableViewController::reload(const std::optional<QDateTime> &before)
{
    loading = true;
    if (refreshControl())
        refreshControl()->beginRefreshing();
    auto self = std::static_pointer_cast<NotificationsTableViewController>(shared_from_this());
    notificationApiProvider().request<NotificationListResponse>(
        NotificationAPI::list(before), self,
        Platform::guarded(
            weak_from_this(), [this, before](Platform::Result<NotificationListResponse, Platform::RequestError> r) {
                loading = false;
                if (!r) {
                    Log::error(QStringLiteral("The notification list failed to load"));
                    (new Banner(LocalizedString::Notification::Error::refresh()))->present(nullptr);
                    refreshControl()->endRefreshing();
                    return;
                }
                Store::Notification::setUnreadCount(r.value().countUnread);
                const QList<Notification> &page = r.value().notifications;
                if (page.isEmpty()) {
                    Log::info(QStringLiteral("No notifications to load"));
                    loadMore = false;
                    // An empty first page means the server keeps none: nothing old stays listed.
                    if (!before) {
                        Store::Notification::setList({});
                        setFilteredNotificationsAndReloadTable();
                    }
                    refreshControl()->endRefreshing();
                    return;
                }
                QList<Notification> list = before ? Store::Notification::list() : QList<Notification>();
                for (const Notification &n : page)
                    if (!list.contains(n))
                        list.append(n);
                Store::Notification::setList(list);
                Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::notificationsUpdate());
                setFilteredNotificationsAndReloadTable();
                refreshControl()->endRefreshing();
            }));
}

void NotificationsTableViewController::setFilteredNotificationsAndReloadTable()
{
    filteredNotifications = Notification::filter(Store::Notification::list(), subjectWhitelist());
    tableView()->reloadData();
}

std::optional<Notification> NotificationsTableViewController::notification(const IndexPath &indexPath) const
{
    const QList<Notification> list = indexPath.section == 0 ? newNotifications() : seenNotifications();
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return std::nullopt;
    return list.at(indexPath.row);
}

int NotificationsTableViewController::numberOfRowsInSection(UITableView &, int section)
{
    if (section == 0) {
        const int count = int(newNotifications().size());
        if (dismissAllItem)
            dismissAllItem->setEnabled(count != 0);
        return count;
    }
    return int(seenNotifications().size());
}

UITableViewCell *NotificationsTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = dequeue<NotificationsTableViewCell>(indexPath);
    if (const auto n = notification(indexPath))
        cell->initialize(*n);
    return cell;
}

QString NotificationsTableViewController::titleForHeaderInSection(UITableView &, int section)
{
    return section == 0 ? LocalizedString::Notification::new_() : LocalizedString::Notification::seen();
}

QWidget *NotificationsTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    auto *title = new NotificationsTableViewSectionTitle();
    title->initialize(section, newNotifications().size());
    return title;
}

std::optional<int> NotificationsTableViewController::heightForHeaderInSection(UITableView &, int section)
{
    if (section == 0 && newNotifications().isEmpty())
        return 0;
    return int(NotificationsTableViewSectionTitle::height * UIFont::fontScale());
}

void NotificationsTableViewController::dismiss(const IndexPath &indexPath)
{
    log(AnalyticsEvent::notificationDismiss());
    if (const auto n = notification(indexPath)) {
        const qint64 id = n->id;
        Store::Notification::mark(id, true);
        // A dismissal the server refuses comes back, so the list never shows what the server still counts as new.
        notificationApiProvider().request<EmptyResponse>(
            NotificationAPI::dismissed(id), nullptr,
            Platform::guarded(weak_from_this(), [this, id](Platform::Result<EmptyResponse, Platform::RequestError> r) {
                if (r)
                    return;
                Store::Notification::mark(id, false);
                setFilteredNotificationsAndReloadTable();
            }));
    }
    setFilteredNotificationsAndReloadTable();
}

std::optional<UISwipeActionsConfiguration>
NotificationsTableViewController::trailingSwipeActionsConfigurationForRowAt(UITableView &, const IndexPath &indexPath)
{
    if (indexPath.section != 0)
        return std::nullopt;
    UIContextualAction action;
    action.title = LocalizedString::dismiss();
    action.backgroundColor = UIColor::buttonPurple();
    action.handler = [this, indexPath](UIContextualAction &, QWidget *, std::function<void(bool)> done) {
        dismiss(indexPath);
        if (done)
            done(true);
    };
    return UISwipeActionsConfiguration{{action}, true};
}

void NotificationsTableViewController::onTapDismissAll()
{
    log(AnalyticsEvent::notificationsDismissAll());
    notificationApiProvider().request<EmptyResponse>(NotificationAPI::dismissAll());
    Store::Notification::markAll(true);
    setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    const auto n = notification(indexPath);
    if (!n) {
        tableView()->reloadData();
        return;
    }
    log(AnalyticsEvent::notificationOpen(AnalyticsEvent::NotificationOpenPath::list,
                                         AnalyticsEvent::notificationOpenType(n->notifySubject())));
    if (!n->isOpened) {
        Store::Notification::mark(n->id, true);
        notificationApiProvider().request<EmptyResponse>(NotificationAPI::opened(n->id));
    }
    const auto present = AppHooks::shared().presentStoryboard;
    const auto kind = n->notifySubject();
    using N = PushSubject::Notify;
    if ((kind == N::newCommentMyPost || kind == N::newCommentSibling || kind == N::newCommentByGrandma) && n->post()) {
        QVariantMap data{{QStringLiteral("postID"), n->post()->id}, {QStringLiteral("startsNewComment"), false}};
        if (const auto comment = n->comment())
            data.insert(QStringLiteral("commentID"), comment->id);
        if (present)
            present(QStringLiteral("PostDetail"), data);
    } else if ((kind == N::contactsBirthdays || kind == N::contactsNewInvite) && n->user()) {
        if (present)
            present(QStringLiteral("ContactDetail"), n->user()->id());
    }
    setFilteredNotificationsAndReloadTable();
}

void NotificationsTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    if (!loadMore || loading || filteredNotifications.isEmpty())
        return;
    const qsizetype newCount = newNotifications().size();
    const qsizetype k = newCount % 100 == 0 ? 0 : newCount;
    if (indexPath.row != filteredNotifications.size() - (k + 5))
        return;
    log(AnalyticsEvent::notificationPageDown());
    reload(filteredNotifications.last().created);
}
