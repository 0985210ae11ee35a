/*
 * Builds the game requests, translates invitation reasons to and from their text, and refreshes
 * the cached rooms. A GameAPI value carries fields for every kind of request, and path() and
 * parameters() pick out those that its kind uses. refreshGamesCache sends one such request through
 * the account's request scope and hands the decoded rooms to the game store.
 */
#include "Talvik/TargetType/GameAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Log/Log.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Response/Game/GameResponses.h"

QString rawValue(RoomInviteReason reason)
{
    // The one table of reason texts; decoding and encoding both go through it. The switch has no
    // default, so a compiler can warn when a new case lacks its text.
    switch (reason) {
    case RoomInviteReason::accept:
        return QStringLiteral("accept");
    case RoomInviteReason::timeout:
        return QStringLiteral("timeout");
    case RoomInviteReason::cancel:
        return QStringLiteral("cancel");
    case RoomInviteReason::decline:
        return QStringLiteral("decline");
    case RoomInviteReason::busy:
        return QStringLiteral("busy");
    }
    return {};
}

std::optional<RoomInviteReason> roomInviteReasonFromRawValue(const QString &raw)
{
    // Finds a reason by comparing the texts from rawValue, so "busy" matches on the fifth try. A
    // new reason must be added to this list as well, or its text will encode but not decode.
    for (RoomInviteReason reason : {RoomInviteReason::accept, RoomInviteReason::timeout, RoomInviteReason::cancel,
                                    RoomInviteReason::decline, RoomInviteReason::busy})
        if (rawValue(reason) == raw)
            return reason;
    return std::nullopt;
}

RoomInviteReason Coding<RoomInviteReason>::decode(const Decoder &d)
{
    const QString raw = d.decode<QString>();
    const auto reason = roomInviteReasonFromRawValue(raw);
    // An unknown text is a decoding error, not a default reason. The dereference below relies on
    // Decoder::fail not returning.
    if (!reason)
        Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Unknown room invite reason ") + raw);
    return *reason;
}

QString GameAPI::path() const
{
    switch (kind) {
    case Case::roomInviteAccept:
        return QStringLiteral("/game/room_invite_accept");
    case Case::roomInviteCancel:
        return QStringLiteral("/game/room_invite_cancel");
    case Case::roomInviteDecline:
        return QStringLiteral("/game/room_invite_decline");
    case Case::createChallenge:
        // The game is part of the path, so "chess" gives /game/chess/create_challenge, and
        // parameters() does not repeat it.
        return QStringLiteral("/game/") + game + QStringLiteral("/create_challenge");
    case Case::getOpponents:
        return QStringLiteral("/game/") + game + QStringLiteral("/get_opponents");
    case Case::getRoom:
        return QStringLiteral("/game/get_room");
    case Case::listActiveRooms:
        return QStringLiteral("/game/list_active_rooms");
    }
    return {};
}

Platform::Parameters GameAPI::parameters() const
{
    Platform::Parameters fields;
    switch (kind) {
    case Case::roomInviteAccept:
    case Case::roomInviteCancel:
    case Case::roomInviteDecline:
        fields.insert(QStringLiteral("room"), room);
        fields.insert(QStringLiteral("reason"), rawValue(reason));
        break;
    case Case::createChallenge:
        fields.insert(QStringLiteral("opponent"), opponent);
        // Sent as the words true and false, not as a boolean value.
        fields.insert(QStringLiteral("videocall"), videocall ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    // Only the room goes out. The reason member holds its constructor default, decline, for this
    // request and must not be sent.
    case Case::getRoom:
        fields.insert(QStringLiteral("room"), room);
        break;
    case Case::getOpponents:
    case Case::listActiveRooms:
        break;
    }
    return fields;
}

APIContextPointer GameAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<GameAPI> &GameAPIConsumer::gameApiProvider() const
{
    static const APIProvider<GameAPI> provider;
    return provider;
}

void GameAPIConsumer::refreshGamesCache() const
{
    // The answer arrives in the callback, so the cache may still hold the old rooms when this
    // method returns. The callback captures nothing and does not depend on this consumer still
    // existing.
    Account::requests().request<ListActiveRoomsResponse>(
        gameApiProvider(), GameAPI::list_active_rooms(), nullptr,
        [](Platform::Result<ListActiveRoomsResponse, Platform::RequestError> result) {
            if (!result) {
                Log::error(result.error().description());
                return;
            }
            // An empty list is stored too, which clears rooms that are no longer active.
            Store::Games::setRooms(result.value().rooms);
        });
}
