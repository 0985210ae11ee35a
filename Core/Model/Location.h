/*
 * Carries a place between JSON and memory. decode and encode use the same three keys, so an
 * encoded value can be read back.
 */
#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Identifiable.h"

// A place of the backend's place list with the IANA time zone that holds there.
struct Location : Identifiable<Location> {
    static constexpr const char *typeName = "Location";

    qint64 id = 0;
    QString display;
    QString timezone;

    static Location decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        Location location;
        // All three fields are read as required. User reads its location through
        // decodeDroppingFault, so a DecodingError raised here costs the person only the location.
        location.id = c.decode<qint64>(QStringLiteral("id"));
        location.display = c.decode<QString>(QStringLiteral("display"));
        location.timezone = c.decode<QString>(QStringLiteral("timezone"));
        return location;
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("id"), id);
        c.encode(QStringLiteral("display"), display);
        c.encode(QStringLiteral("timezone"), timezone);
    }
};
