#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "Talvik/Response/Invite/FetchedInvite.h"

// Who sent the invitation behind a token; without the inviter the reply is a failure.
struct InviteCheckResponse {
    UserPtr inviter;

    static InviteCheckResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<UserPtr>(QStringLiteral("inviter"))};
    }
};

// The invitation for the sign-up; without `data` the reply is a failure.
struct InviteFetchResponse {
    UserPtr inviter;
    FetchedInvitePtr data;

    static InviteFetchResponse decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        UserPtr inviter = c.decodeIfPresent<UserPtr>(QStringLiteral("inviter")).value_or(nullptr);
        return {std::move(inviter), c.decode<FetchedInvitePtr>(QStringLiteral("data"))};
    }
};

// The new account and its login session; both are required.
struct InviteRegisterResponse {
    QString session;
    UserPtr user;

    static InviteRegisterResponse decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        QString session = c.decode<QString>(QStringLiteral("session"));
        return {std::move(session), c.decode<UserPtr>(QStringLiteral("user"))};
    }
};
