#pragma once

#include "Talvik/Notifications/Notification.h"

#include <QHash>

// A page of the notification centre with the unread count ("countUnread", also as count_unread).
struct NotificationListResponse {
    QList<Notification> notifications;
    qint64 countUnread = 0;
    static NotificationListResponse decode(const Decoder &decoder);
};

// The push preferences, keys exactly as sent.
struct NotificationPreferencesResponse {
    QHash<QString, bool> prefs;
    static NotificationPreferencesResponse decode(const Decoder &decoder);
    static JSONDecoder jsonDecoder() { return JSONDecoder(); }
};

// The contents of a push that arrived without them; member names as the backend wrote them.
struct PushItemResponse {
    JSONObject data;
    static PushItemResponse decode(const Decoder &decoder);
};
