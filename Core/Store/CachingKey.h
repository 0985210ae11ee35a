/*
 * Gives each stored value a typed name in place of a loose string. The text inside a key is what
 * the object store matches in its primary key column, so changing a literal leaves the value saved
 * under the old text out of reach.
 */
#pragma once

#include <QString>

#include <concepts>

// The name under which the object store keeps one value. Both programs read the same keys.
struct CachingKey {
    QString value;

    CachingKey() = default;
    // Explicit, so that a plain string never turns into a key unnoticed.
    explicit CachingKey(QString value)
        : value(std::move(value))
    {
    }

    friend bool operator==(const CachingKey &, const CachingKey &) = default;

    static CachingKey recentPosts() { return CachingKey(QStringLiteral("recentPosts")); }
    static CachingKey contacts() { return CachingKey(QStringLiteral("contacts")); }
    static CachingKey currentUser() { return CachingKey(QStringLiteral("currentUser")); }
    static CachingKey notifications() { return CachingKey(QStringLiteral("notifications")); }
    static CachingKey unreadCount() { return CachingKey(QStringLiteral("unreadCount")); }
    static CachingKey pendingPosts() { return CachingKey(QStringLiteral("pendingPosts")); }
    static CachingKey ombrinePendingPosts() { return CachingKey(QStringLiteral("ombrinePendingPosts")); }
    static CachingKey pendingPostId() { return CachingKey(QStringLiteral("pendingPostId")); }
    static CachingKey rooms() { return CachingKey(QStringLiteral("rooms")); }
    static CachingKey gameInvites() { return CachingKey(QStringLiteral("gameInvites")); }
    static CachingKey gameInviteNotifications() { return CachingKey(QStringLiteral("gameInviteNotifications")); }
};

// A value that has its own key in the object store.
template <typename T>
concept CachingKeyable = requires(const T &value)
{
    {
        // The call is made on a const value and must return a CachingKey by value; a method that
        // returns a reference does not satisfy the concept.
        value.cachingKey()
        } -> std::same_as<CachingKey>;
};
