#pragma once

#include "tools/janus/JanusRooms.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace DevJanus {

// The local backend's rooms: one per videochat, admitting one token per participant, destroyed when the chat ends,
// so the server refuses a token of another room or of an ended chat. The room's name is the chat's session, its
// secret stays here. Safe to use from the backend's request threads.
class VideochatRooms {
public:
    struct Room {
        QString session;            // the room's name, handed out as the chat's session
        QHash<int, QString> tokens; // by participant user id
    };

    // `secretMade` hears each room secret as it is made (tests search for them); may be empty.
    VideochatRooms(QUrl url, QString adminKey, std::function<void(const QString &secret)> secretMade = {});

    // A new room for the chat with a token for each participant; none when the server is down.
    std::optional<Room> open(const QString &chatID, const QList<int> &participants, QString *error);
    std::optional<Room> room(const QString &chatID) const;
    // Records the chat's call on the media server from now until the room goes; false when the chat has no room or
    // the server refuses.
    bool record(const QString &chatID, QString *error);
    // Destroys the chat's room, and with it any recording; a chat without a room is fine.
    void close(const QString &chatID);
    // Who is in the room by name; none when it is gone or the server cannot be reached.
    std::optional<QStringList> participants(const QString &session, bool *reached = nullptr) const
    {
        return rooms.participants(session, reached);
    }

private:
    Rooms rooms;
    std::function<void(const QString &secret)> secretMade;
    mutable QMutex lock;
    QHash<QString, Room> byChat;
    QHash<QString, QString> secrets;
};

} // namespace DevJanus
