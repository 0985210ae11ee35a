#include "Talvik/Notifications/StoreNotification.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/AccountStorage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Response/Notification/NotificationResponses.h"
#include "Talvik/TargetType/NotificationAPI.h"

#include <algorithm>

namespace {

// The account's copy of its notifications and its count.
struct NotificationState {
    std::optional<QList<Notification>> list;
    qint64 unreadCount = 0;
    // The newest page is asked for the list (after a login) and for the count (at every activation and mark); each
    // request is numbered as it goes. The list takes only the reply of its newest request, so that a count asked
    // for meanwhile does not cost the list; the count takes a reply only when no later request's count has come.
    NewestRequest listPage;
    quint64 pagesAsked = 0;
    quint64 countAnsweredBy = 0;
};

NotificationState &state()
{
    return AccountStorage::current<NotificationState>();
}

void observeLogout()
{
    struct LogoutObserver : Notifiable {
        LogoutObserver()
        {
            registerFor(NotificationNameExt::logout(), [] {
                // The bell goes to nothing and the screens hear of it. The account has gone first, with its copy:
                // the store is emptied by logout, and nothing of the old account is read back from anywhere.
                Store::Notification::clearMemory();
                state().list = QList<Notification>();
            });
        }
    };
    // Registered after the account's own observer, which ends the account at a logout.
    Account::install();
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
    const quint64 asked = ++state().pagesAsked;
    auto took = [asked, keepList](Platform::Result<NotificationListResponse, Platform::RequestError> result) {
        if (!result)
            return;
        if (keepList)
            Store::Notification::setList(result.value().notifications);
        if (asked < state().countAnsweredBy)
            return;
        state().countAnsweredBy = asked;
        Store::Notification::setUnreadCount(Store::Notification::listedUnreadCount(result.value()));
    };
    const NotificationAPI page = NotificationAPI::list(std::nullopt);
    if (keepList)
        Account::requests().request<NotificationListResponse>(state().listPage, consumer.notificationApiProvider(),
                                                              page, nullptr, std::move(took));
    else
        Account::requests().request<NotificationListResponse>(consumer.notificationApiProvider(), page, nullptr,
                                                              std::move(took));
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
    // Replies to what was asked for before no longer apply.
    state().listPage.drop();
    state().countAnsweredBy = ++state().pagesAsked;
    assignCount(0);
}
