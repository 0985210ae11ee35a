#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <memory>
#include <optional>

// The invitation as fetched for the sign-up: what the inviter knew of the invited person, each as the server wrote
// it. Shared along the sign-up; the login screen puts the token it fetched with into `inviteToken`.
class FetchedInvite {
public:
    std::optional<QString> firstname;
    std::optional<QString> lastname;
    std::optional<QString> email;
    std::optional<QString> gender;
    std::optional<QString> phone;
    std::optional<QString> birthday;
    std::optional<QString> inviteToken;

    // A present value that is not text fails the whole decoding; other keys are ignored.
    static std::shared_ptr<FetchedInvite> decode(const Decoder &decoder);
};

using FetchedInvitePtr = std::shared_ptr<FetchedInvite>;

template <>
struct Coding<FetchedInvitePtr> {
    static FetchedInvitePtr decode(const Decoder &decoder) { return FetchedInvite::decode(decoder); }
};

inline std::shared_ptr<FetchedInvite> FetchedInvite::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    auto invite = std::make_shared<FetchedInvite>();
    invite->firstname = c.decodeIfPresent<QString>(QStringLiteral("firstname"));
    invite->lastname = c.decodeIfPresent<QString>(QStringLiteral("lastname"));
    invite->email = c.decodeIfPresent<QString>(QStringLiteral("email"));
    invite->gender = c.decodeIfPresent<QString>(QStringLiteral("gender"));
    invite->phone = c.decodeIfPresent<QString>(QStringLiteral("phone"));
    invite->birthday = c.decodeIfPresent<QString>(QStringLiteral("birthday"));
    invite->inviteToken = c.decodeIfPresent<QString>(QStringLiteral("inviteToken"));
    return invite;
}
