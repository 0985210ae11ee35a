#pragma once

#include "Core/Store/Store.h"
#include "Talvik/Notifications/Notification.h"

struct NotificationListResponse;

// The local copy of the notification list under "notifications" and the unread count under "unreadCount". Every
// assignment of the count shows it on the badge (the notifications feature's `showBadge`) and posts
// `notificationsUpdate`. In memory both are the account's and go with it; logout empties the store and brings the
// count to 0.
class Store::Notification {
public:
    static QList<::Notification> list();
    // Saves, then reads back: the list becomes what the store yields.
    static void setList(const QList<::Notification> &notifications);

    static qint64 unreadCount();
    static void setUnreadCount(qint64 count);
    // The count a list reply gives the bell: the notifications the list can show as New. The server counts unread
    // notifications of every kind; those of the kinds the list never shows, on the reply's page, are left out, so
    // that the bell and the list's New agree and opening what is listed brings the bell to nothing.
    static qint64 listedUnreadCount(const NotificationListResponse &reply);

    // Whether a notification with that id was found.
    static bool mark(qint64 notificationID, bool opened);
    static void markNotifications(qint64 withPostID, bool opened);
    static void markAll(bool opened);
    // Appends the notification unless one with the same id (or, without an id, the same tag) is already listed.
    static void insert(const ::Notification &notification);

    // Asks the server for the count. Only the reply to the newest request counts, so a slow reply cannot undo a
    // newer count.
    static void loadUnreadCount();
    // Asks the server for the newest page, which becomes the list, and the count (after a login). Stale replies are
    // dropped as count replies are.
    static void loadNotifications();

    // Forgets the in-memory copy (the next read loads the stored list) and the count.
    static void clearMemory();
};
