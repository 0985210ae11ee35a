#pragma once

#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <optional>

// The reason sent with an answer to a room invitation; raw values equal the case names.
enum class RoomInviteReason { accept, timeout, cancel, decline, busy };

QString rawValue(RoomInviteReason reason);
std::optional<RoomInviteReason> roomInviteReasonFromRawValue(const QString &raw);

template <>
struct Coding<RoomInviteReason> {
    static RoomInviteReason decode(const Decoder &d);
    static void encode(RoomInviteReason v, Encoder &e) { e.setValue(rawValue(v)); }
};

// The game endpoints of the main backend, sent with the login session (never the games session). A game
// identifier goes into the path only.
class GameAPI : public TessalyAPI {
public:
    enum class Case {
        roomInviteAccept,
        roomInviteCancel,
        roomInviteDecline,
        createChallenge,
        getOpponents,
        getRoom,
        listActiveRooms,
    };

    static GameAPI room_invite_accept(QString room, RoomInviteReason reason)
    {
        return GameAPI(Case::roomInviteAccept, std::move(room), reason);
    }
    static GameAPI room_invite_cancel(QString room, RoomInviteReason reason)
    {
        return GameAPI(Case::roomInviteCancel, std::move(room), reason);
    }
    static GameAPI room_invite_decline(QString room, RoomInviteReason reason)
    {
        return GameAPI(Case::roomInviteDecline, std::move(room), reason);
    }
    static GameAPI create_challenge(QString opponent, bool videocall, QString game)
    {
        GameAPI api(Case::createChallenge);
        api.opponent = std::move(opponent);
        api.videocall = videocall;
        api.game = std::move(game);
        return api;
    }
    static GameAPI get_opponents(QString game)
    {
        GameAPI api(Case::getOpponents);
        api.game = std::move(game);
        return api;
    }
    static GameAPI get_room(QString room) { return GameAPI(Case::getRoom, std::move(room)); }
    static GameAPI list_active_rooms() { return GameAPI(Case::listActiveRooms); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override;
    APIContextPointer context() const override;

private:
    explicit GameAPI(Case kind, QString room = {}, RoomInviteReason reason = RoomInviteReason::decline)
        : kind(kind)
        , room(std::move(room))
        , reason(reason)
    {
    }
    Case kind;
    QString room;
    RoomInviteReason reason;
    QString opponent;
    bool videocall = false;
    QString game;
};

// Hands out the one process-wide provider of the game family, and fills the game cache from the active rooms.
class GameAPIConsumer {
public:
    virtual ~GameAPIConsumer() = default;
    virtual const APIProvider<GameAPI> &gameApiProvider() const;

    // Replaces the cached rooms with the backend's active rooms; a failure is logged and keeps the cache.
    void refreshGamesCache() const;
};
