#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One person in a game room, or the inviter of an invitation.
struct GameParticipant {
    QString firstname;
    QString mediaKey;
    std::optional<QString> mediaUrl;

    static GameParticipant decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};

// A room of the games web service that the relative plays or is asked to play. Found by its `key`.
struct Room {
    QString key;
    QString game;
    QString player;
    std::optional<QDateTime> expires;
    QList<GameParticipant> participants;

    static Room decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};

// An invitation to a room somebody else opened. Found by its `room` (the room key).
struct GameInviteModel {
    QString game;
    QString room;
    QString player;
    std::optional<QDateTime> expires;
    GameParticipant inviter;

    static GameInviteModel decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;

    // Whether the invitation's time ran out before the given moment; one without expiry never does.
    bool isExpired(const QDateTime &now) const { return expires && *expires <= now; }
};

// The data of the room-event pushes. `silent` must be a JSON Boolean when present.
struct GameInviteDismissPushModel {
    QString room;
    static GameInviteDismissPushModel decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};

struct GameRoomWaitingPushModel {
    QString room;
    static GameRoomWaitingPushModel decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};

struct GameRoomEndedPushModel {
    QString room;
    std::optional<bool> silent;
    static GameRoomEndedPushModel decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};

struct GameRoomInviteDeclinedPushModel {
    QString room;
    std::optional<bool> silent;
    static GameRoomInviteDeclinedPushModel decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};
