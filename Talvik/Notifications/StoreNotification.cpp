#include "Talvik/Notifications/StoreNotification.h"

#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Response/Notification/NotificationResponses.h"
#include "Talvik/TargetType/NotificationAPI.h"

#include <algorithm>

namespace {

struct State {
    std::optional<QList<Notification>> list;
    qint64 unreadCount = 0;
    quint64 lastSent = 0;
    quint64 lastApplied = 0;
};

State &state()
{
    static State s;
    return s;
}

void observeLogout()
{
    struct LogoutObserver : Notifiable {
        LogoutObserver()
        {
            registerFor(NotificationNameExt::logout(), [] {
                Store::Notification::clearMemory();
                // The store is emptied by logout; nothing of the old account is read back from anywhere.
                state().list = QList<Notification>();
            });
        }
    };
    static const LogoutObserver observer;
}

QList<Notification> &cached()
{
    observeLogout();
    if (!state().list)
        state().list = Store::current().object<QList<Notification>>(CachingKey::notifications(), {});
    return *state().list;
}

void assignCount(qint64 count)
{
    state().unreadCount = count;
    AppFeatures::shared().notifications->showBadge(count);
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::notificationsUpdate());
}

} // namespace

QList<Notification> Store::Notification::list()
{
    return cached();
}

void Store::Notification::setList(const QList<::Notification> &notifications)
{
    cached();
    (void)Store::current().setObject(notifications, CachingKey::notifications());
    state().list = Store::current().object<QList<::Notification>>(CachingKey::notifications(), {});
}

qint64 Store::Notification::unreadCount()
{
    return state().unreadCount;
}

void Store::Notification::setUnreadCount(qint64 count)
{
    observeLogout();
    (void)Store::current().setObject(QList<qint64>{count}, CachingKey::unreadCount());
    const auto stored = Store::current().object<QList<qint64>>(CachingKey::unreadCount(), {});
    assignCount(stored.isEmpty() ? 0 : stored.first());
}

qint64 Store::Notification::listedUnreadCount(const NotificationListResponse &reply)
{
    const auto &whitelist = NotificationsTableViewController::subjectWhitelist();
    qint64 unlisted = 0;
    for (const ::Notification &n : reply.notifications)
        if (!n.isOpened && ::Notification::filter({n}, whitelist).isEmpty())
            ++unlisted;
    return std::max<qint64>(0, reply.countUnread - unlisted);
}

bool Store::Notification::mark(qint64 notificationID, bool opened)
{
    QList<::Notification> notifications = cached();
    for (::Notification &n : notifications) {
        if (n.id == notificationID) {
            n.isOpened = opened;
            setList(notifications);
            loadUnreadCount();
            return true;
        }
    }
    return false;
}

void Store::Notification::markNotifications(qint64 withPostID, bool opened)
{
    QList<::Notification> notifications = cached();
    for (::Notification &n : notifications) {
        const auto post = n.post();
        if (post && post->id == withPostID)
            n.isOpened = opened;
    }
    setList(notifications);
    loadUnreadCount();
}

void Store::Notification::markAll(bool opened)
{
    QList<::Notification> notifications = cached();
    for (::Notification &n : notifications)
        n.isOpened = opened;
    setList(notifications);
    loadUnreadCount();
}

void Store::Notification::insert(const ::Notification &notification)
{
    QList<::Notification> notifications = cached();
    const bool listed = std::any_of(notifications.begin(), notifications.end(), [&](const ::Notification &n) {
        if (notification.id >= 0)
            return n.id == notification.id;
        return notification.tag && n.tag == notification.tag;
    });
    if (!listed) {
        notifications.append(notification);
        setList(notifications);
    }
    loadUnreadCount();
}

namespace {

// The newest page: its count, and with `keepList` its notifications as the list.
void loadFirstPage(bool keepList)
{
    struct Consumer : NotificationAPIConsumer { };
    static const Consumer consumer;
    const quint64 sequence = ++state().lastSent;
    consumer.notificationApiProvider().request<NotificationListResponse>(
        NotificationAPI::list(std::nullopt), nullptr,
        [sequence, keepList](Platform::Result<NotificationListResponse, Platform::RequestError> result) {
            if (!result || sequence <= state().lastApplied)
                return;
            state().lastApplied = sequence;
            if (keepList)
                Store::Notification::setList(result.value().notifications);
            Store::Notification::setUnreadCount(Store::Notification::listedUnreadCount(result.value()));
        });
}

} // namespace

void Store::Notification::loadUnreadCount()
{
    loadFirstPage(false);
}

void Store::Notification::loadNotifications()
{
    loadFirstPage(true);
}

void Store::Notification::clearMemory()
{
    state().list.reset();
    // Replies to requests sent for the previous account no longer apply.
    state().lastApplied = state().lastSent;
    assignCount(0);
}
