/*
 * Keeps the account's rooms, invitations and notification ids in memory in front of the persistent
 * store. Reads go through a cache function that loads a value on first use. Changes copy the
 * collection, edit the copy and hand it to a setter, which writes the store and reads it back. The
 * notification ids are kept apart from the invitations, so removing an invitation leaves its id in
 * place until that is removed as well.
 */
#include "Talvik/Games/StoreGames.h"

#include "Core/Store/AccountStorage.h"
#include "Core/Store/CachingKey.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <algorithm>

namespace {

// The account's copies of what the store holds, each read on first use; a new account starts from the store, which
// logout has emptied.
struct GameCaches {
    // An unset optional means not loaded yet, while an empty list counts as loaded and is not read
    // again.
    std::optional<QList<Room>> rooms;
    std::optional<QList<GameInviteModel>> invites;
    std::optional<QHash<QString, QString>> notifications;
};

GameCaches &state()
{
    return AccountStorage::current<GameCaches>();
}

QHash<QString, QString> toHash(const QJsonObject &object)
{
    QHash<QString, QString> out;
    // Entries whose value is not a string are skipped, so one malformed entry does not cost the
    // others.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
            out.insert(it.key(), it.value().toString());
    return out;
}

QJsonObject toObject(const QHash<QString, QString> &hash)
{
    QJsonObject out;
    for (auto it = hash.begin(); it != hash.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The reference points into the cache, so it must not be kept across a setter or clearMemory,
// which replace the contents.
QList<Room> &roomsCache()
{
    if (!state().rooms)
        state().rooms = Store::current().object<QList<Room>>(CachingKey::rooms(), {});
    return *state().rooms;
}

QList<GameInviteModel> &invitesCache()
{
    if (!state().invites)
        state().invites = Store::current().object<QList<GameInviteModel>>(CachingKey::gameInvites(), {});
    return *state().invites;
}

QHash<QString, QString> &notificationsCache()
{
    if (!state().notifications)
        state().notifications = toHash(Store::current().object<QJsonObject>(CachingKey::gameInviteNotifications(), {}));
    return *state().notifications;
}

} // namespace

QList<Room> Store::Games::rooms()
{
    return roomsCache();
}

void Store::Games::setRooms(const QList<Room> &rooms)
{
    roomsCache();
    (void)Store::current().setObject(rooms, CachingKey::rooms());
    // The result of the write is ignored; reading back keeps memory in step with the store even
    // when the write did not take.
    state().rooms = Store::current().object<QList<Room>>(CachingKey::rooms(), {});
}

QList<GameInviteModel> Store::Games::gameInvites()
{
    return invitesCache();
}

void Store::Games::setGameInvites(const QList<GameInviteModel> &invites)
{
    invitesCache();
    (void)Store::current().setObject(invites, CachingKey::gameInvites());
    state().invites = Store::current().object<QList<GameInviteModel>>(CachingKey::gameInvites(), {});
}

QHash<QString, QString> Store::Games::gameInviteNotifications()
{
    return notificationsCache();
}

void Store::Games::setGameInviteNotifications(const QHash<QString, QString> &ids)
{
    notificationsCache();
    (void)Store::current().setObject(toObject(ids), CachingKey::gameInviteNotifications());
    state().notifications = toHash(Store::current().object<QJsonObject>(CachingKey::gameInviteNotifications(), {}));
}

void Store::Games::insertRoom(const Room &room)
{
    // Removing first moves an updated room to the front: with A, B held, a new B gives A and then
    // B, A. A key that was present therefore costs two writes.
    removeRoom(room.key);
    QList<Room> list = rooms();
    list.prepend(room);
    setRooms(list);
}

void Store::Games::removeRoom(const QString &roomKey)
{
    QList<Room> list = rooms();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Room &r) { return r.key == roomKey; });
    // An unknown key returns before the setter, so nothing is written.
    if (found == list.end())
        return;
    list.erase(found);
    setRooms(list);
}

std::optional<Room> Store::Games::getRoom(const QString &key)
{
    for (const Room &room : roomsCache())
        if (room.key == key)
            return room;
    return std::nullopt;
}

bool Store::Games::roomExists(const QString &key)
{
    return getRoom(key).has_value();
}

void Store::Games::insertGameInvite(const GameInviteModel &game)
{
    // The older invitation for the room goes even when the new one has already expired, so an
    // expired arrival clears the room's entry.
    removeGameInvite(game.room);
    if (game.isExpired(Platform::DateFormatEnvironment::now()))
        return;
    QList<GameInviteModel> list = gameInvites();
    list.prepend(game);
    setGameInvites(list);
}

void Store::Games::removeGameInvite(const QString &room)
{
    QList<GameInviteModel> list = gameInvites();
    const auto found = std::find_if(list.begin(), list.end(), [&](const GameInviteModel &i) { return i.room == room; });
    if (found == list.end())
        return;
    list.erase(found);
    setGameInvites(list);
}

bool Store::Games::doesGameInviteExist(const QString &room)
{
    return getGameInvite(room).has_value();
}

std::optional<GameInviteModel> Store::Games::getGameInvite(const QString &room)
{
    for (const GameInviteModel &invite : invitesCache())
        if (invite.room == room)
            return invite;
    return std::nullopt;
}

void Store::Games::storeNotification(const QString &room, const QString &id)
{
    QHash<QString, QString> ids = gameInviteNotifications();
    // A second id for the same room replaces the first.
    ids.insert(room, id);
    setGameInviteNotifications(ids);
}

std::optional<QString> Store::Games::getNotificationIdForRoom(const QString &room)
{
    const auto &ids = notificationsCache();
    const auto found = ids.constFind(room);
    return found == ids.constEnd() ? std::nullopt : std::optional(found.value());
}

void Store::Games::removeNotificationIdForRoom(const QString &room)
{
    QHash<QString, QString> ids = gameInviteNotifications();
    ids.remove(room);
    setGameInviteNotifications(ids);
}

void Store::Games::clearAll()
{
    // These are loaded empty lists, not unset optionals, so reads give nothing, without asking the
    // store, until the next setter runs. The notification ids are left alone.
    state().invites = QList<GameInviteModel>();
    state().rooms = QList<Room>();
}

void Store::Games::clearMemory()
{
    state() = GameCaches();
}
