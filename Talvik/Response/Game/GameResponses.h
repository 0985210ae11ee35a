#pragma once

#include "Talvik/Games/GameModels.h"

// The replies of the game endpoints; every member is required.
struct ListActiveRoomsResponse {
    QList<Room> rooms;
    static ListActiveRoomsResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<QList<Room>>(QStringLiteral("rooms"))};
    }
};

struct GetRoomResponse {
    Room room;
    static GetRoomResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<Room>(QStringLiteral("room"))};
    }
    void encode(Encoder &encoder) const { encoder.container().encode(QStringLiteral("room"), room); }
};

// `room` is the key of the room made for the challenge; `host` and `identifier` are required all the same.
struct CreateChallengeResponse {
    QString host;
    QString room;
    QString identifier;
    static CreateChallengeResponse decode(const Decoder &decoder)
    {
        const auto c = decoder.container();
        return {c.decode<QString>(QStringLiteral("host")), c.decode<QString>(QStringLiteral("room")),
                c.decode<QString>(QStringLiteral("identifier"))};
    }
    void encode(Encoder &encoder) const
    {
        auto c = encoder.container();
        c.encode(QStringLiteral("host"), host);
        c.encode(QStringLiteral("room"), room);
        c.encode(QStringLiteral("identifier"), identifier);
    }
};
