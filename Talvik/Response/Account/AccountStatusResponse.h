#pragma once

#include "Core/API/Coding/JSONCoding.h"

// What the backend knows of an address; all three are required.
struct AccountStatusResponse {
    bool registered = false;
    bool invited = false;
    bool linkOnly = false;

    static AccountStatusResponse decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return {c.decode<bool>(QStringLiteral("registered")), c.decode<bool>(QStringLiteral("invited")),
                c.decode<bool>(QStringLiteral("linkOnly"))};
    }
};
