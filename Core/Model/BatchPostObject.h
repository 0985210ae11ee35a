#pragma once

#include "Core/API/Coding/JSONCoding.h"

// One post of a batch submit: the uploaded media's id and the caption.
struct BatchPostObject {
    qint64 mediaID = 0;
    QString text;

    friend bool operator==(const BatchPostObject &, const BatchPostObject &) = default;

    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("media_id"), mediaID);
        c.encode(QStringLiteral("text"), text);
    }
};
