#pragma once

#include "Core/Store/Store.h"
#include "Talvik/Games/GameModels.h"

#include <QHash>

#include <optional>

// The game cache: the active rooms under "rooms", the invitations under "gameInvites" and the notification id of each
// invitation under "gameInviteNotifications". Each is read from the store once, on first use, and written through;
// after a write the memory copy is what the store gives back. The inserts keep one element per room key, newest
// first. The memory copies are the account's and go with it.
class Store::Games {
public:
    static QList<Room> rooms();
    static void setRooms(const QList<Room> &rooms);
    static QList<GameInviteModel> gameInvites();
    static void setGameInvites(const QList<GameInviteModel> &invites);
    static QHash<QString, QString> gameInviteNotifications();
    static void setGameInviteNotifications(const QHash<QString, QString> &ids);

    static void insertRoom(const Room &room);
    static void removeRoom(const QString &roomKey);
    static std::optional<Room> getRoom(const QString &key);
    static bool roomExists(const QString &key);

    // An invitation whose time has run out is not kept.
    static void insertGameInvite(const GameInviteModel &game);
    static void removeGameInvite(const QString &room);
    static bool doesGameInviteExist(const QString &room);
    static std::optional<GameInviteModel> getGameInvite(const QString &room);

    static void storeNotification(const QString &room, const QString &id);
    static std::optional<QString> getNotificationIdForRoom(const QString &room);
    static void removeNotificationIdForRoom(const QString &room);

    // Empties the memory copies of the rooms and invitations; the stored values stay.
    static void clearAll();
    // Forgets every memory copy, so that the next read loads what the store holds.
    static void clearMemory();
};
