/*
 * Turns rooms, invitations and the data of game pushes into coded form and back. Each type reads
 * and writes itself under the same keys, and the larger ones hand their participants or inviter on
 * to GameParticipant. Fields that may be absent go through decodeIfPresent and encodeIfPresent,
 * the others through decode and encode.
 */
#include "Talvik/Games/GameModels.h"

GameParticipant GameParticipant::decode(const Decoder &decoder)
{
    const auto c = decoder.container();
    // The values fill the struct by position, in the order its fields are declared. Neighbouring
    // fields are both QString, so swapping two of them would still compile and mix up the data.
    return GameParticipant{c.decode<QString>(QStringLiteral("firstname")),
                           c.decode<QString>(QStringLiteral("mediaKey")),
                           c.decodeIfPresent<QString>(QStringLiteral("mediaUrl"))};
}

void GameParticipant::encode(Encoder &encoder) const
{
    auto c = encoder.container();
    c.encode(QStringLiteral("firstname"), firstname);
    c.encode(QStringLiteral("mediaKey"), mediaKey);
    c.encodeIfPresent(QStringLiteral("mediaUrl"), mediaUrl);
}

Room Room::decode(const Decoder &decoder)
{
    const auto c = decoder.container();
    // The room key comes first here, whereas GameInviteModel starts with the game; both orders
    // follow their structs.
    return Room{c.decode<QString>(QStringLiteral("key")), c.decode<QString>(QStringLiteral("game")),
                c.decode<QString>(QStringLiteral("player")), c.decodeIfPresent<QDateTime>(QStringLiteral("expires")),
                c.decode<QList<GameParticipant>>(QStringLiteral("participants"))};
}

void Room::encode(Encoder &encoder) const
{
    auto c = encoder.container();
    c.encode(QStringLiteral("key"), key);
    c.encode(QStringLiteral("game"), game);
    c.encode(QStringLiteral("player"), player);
    // A room without an expiry is written without the key, and reads back as one without expiry.
    c.encodeIfPresent(QStringLiteral("expires"), expires);
    c.encode(QStringLiteral("participants"), participants);
}

GameInviteModel GameInviteModel::decode(const Decoder &decoder)
{
    const auto c = decoder.container();
    // An absent expiry stays empty, which isExpired takes as an invitation that does not run out.
    return GameInviteModel{c.decode<QString>(QStringLiteral("game")), c.decode<QString>(QStringLiteral("room")),
                           c.decode<QString>(QStringLiteral("player")),
                           c.decodeIfPresent<QDateTime>(QStringLiteral("expires")),
                           c.decode<GameParticipant>(QStringLiteral("inviter"))};
}

void GameInviteModel::encode(Encoder &encoder) const
{
    auto c = encoder.container();
    c.encode(QStringLiteral("game"), game);
    c.encode(QStringLiteral("room"), room);
    c.encode(QStringLiteral("player"), player);
    c.encodeIfPresent(QStringLiteral("expires"), expires);
    c.encode(QStringLiteral("inviter"), inviter);
}

GameInviteDismissPushModel GameInviteDismissPushModel::decode(const Decoder &decoder)
{
    return {decoder.container().decode<QString>(QStringLiteral("room"))};
}

void GameInviteDismissPushModel::encode(Encoder &encoder) const
{
    encoder.container().encode(QStringLiteral("room"), room);
}

GameRoomWaitingPushModel GameRoomWaitingPushModel::decode(const Decoder &decoder)
{
    return {decoder.container().decode<QString>(QStringLiteral("room"))};
}

void GameRoomWaitingPushModel::encode(Encoder &encoder) const
{
    encoder.container().encode(QStringLiteral("room"), room);
}

GameRoomEndedPushModel GameRoomEndedPushModel::decode(const Decoder &decoder)
{
    const auto c = decoder.container();
    // Absence is kept apart from false here; the push handler later treats both as not silent.
    return {c.decode<QString>(QStringLiteral("room")), c.decodeIfPresent<bool>(QStringLiteral("silent"))};
}

void GameRoomEndedPushModel::encode(Encoder &encoder) const
{
    auto c = encoder.container();
    c.encode(QStringLiteral("room"), room);
    c.encodeIfPresent(QStringLiteral("silent"), silent);
}

GameRoomInviteDeclinedPushModel GameRoomInviteDeclinedPushModel::decode(const Decoder &decoder)
{
    const auto c = decoder.container();
    // Has the same shape as the ended push but is a type of its own, so the two cannot be passed
    // for one another.
    return {c.decode<QString>(QStringLiteral("room")), c.decodeIfPresent<bool>(QStringLiteral("silent"))};
}

void GameRoomInviteDeclinedPushModel::encode(Encoder &encoder) const
{
    auto c = encoder.container();
    c.encode(QStringLiteral("room"), room);
    c.encodeIfPresent(QStringLiteral("silent"), silent);
}
