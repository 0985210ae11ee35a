#pragma once

#include "Core/API/Coding/JSONCoding.h"

// One e-mail address of a person, as the backend sends it and the store keeps it; the value is never reformatted.
struct Email {
    bool primary = false;
    QString value;
    // True on an address the tablet itself needs: shown, never changed or removed.
    std::optional<bool> integrated;

    static Email decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return Email{c.decode<bool>(QStringLiteral("primary")), c.decode<QString>(QStringLiteral("value")),
                     c.decodeIfPresent<bool>(QStringLiteral("integrated"))};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("primary"), primary);
        c.encode(QStringLiteral("value"), value);
        c.encodeIfPresent(QStringLiteral("integrated"), integrated);
    }
};

// One phone number of a person.
struct Phone {
    bool primary = false;
    QString country;
    QString value;
    std::optional<bool> integrated;

    static Phone decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return Phone{c.decode<bool>(QStringLiteral("primary")), c.decode<QString>(QStringLiteral("country")),
                     c.decode<QString>(QStringLiteral("value")), c.decodeIfPresent<bool>(QStringLiteral("integrated"))};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("primary"), primary);
        c.encode(QStringLiteral("country"), country);
        c.encode(QStringLiteral("value"), value);
        c.encodeIfPresent(QStringLiteral("integrated"), integrated);
    }
};
