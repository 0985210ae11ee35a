#pragma once

#include "Core/API/Coding/JSONCoding.h"

// One billing e-mail contact of the Vesk partner edition.
struct BillingVeskEmail {
    QString value;

    static BillingVeskEmail decode(const Decoder &decoder)
    {
        return BillingVeskEmail{decoder.container().decode<QString>(QStringLiteral("value"))};
    }
    void encode(Encoder &encoder) const { encoder.container().encode(QStringLiteral("value"), value); }
};

// One billing phone contact: the kind of number as the backend names it, and the number unformatted.
struct BillingVeskPhone {
    QString type;
    QString value;

    static BillingVeskPhone decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return BillingVeskPhone{c.decode<QString>(QStringLiteral("type")), c.decode<QString>(QStringLiteral("value"))};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("type"), type);
        c.encode(QStringLiteral("value"), value);
    }
};

// The partner's billing contacts of a person; both lists are required.
struct BillingVesk {
    QList<BillingVeskEmail> emails;
    QList<BillingVeskPhone> phones;

    static BillingVesk decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return BillingVesk{c.decode<QList<BillingVeskEmail>>(QStringLiteral("emails")),
                           c.decode<QList<BillingVeskPhone>>(QStringLiteral("phones"))};
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("emails"), emails);
        c.encode(QStringLiteral("phones"), phones);
    }
};
