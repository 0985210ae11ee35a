/*
 * Gives the invitation requests separate error types, so that a code is read in the context of the
 * request that returned it. The factories tie a name to a code, and the handlers pass their own
 * code to the lookup of the same purpose in InviteErrorText. Those lookups mostly compare literal
 * numbers, so a changed or added code has to be entered both in the factory here and in the
 * lookup.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

// The refusals of the invitation endpoints. Each shows the red banner of the first of its named codes that matches;
// the others are only logged, except a refused registration or invitation, which always tells the person.

class InviteCheckError : public APIResultErrorNonDelegatable<InviteCheckError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    // The lookup compares the literal 3831, so changing the number here alone would leave the
    // banner on the old code.
    static InviteCheckError invalidInviteKey() { return InviteCheckError(3831); }
    static InviteCheckError mismatchedInviteKey() { return InviteCheckError(3832); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Names the same two codes as InviteCheckError but is a type of its own, so its texts can change
// in forClaim() without touching the check.
class InviteClaimError : public APIResultErrorNonDelegatable<InviteClaimError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static InviteClaimError invalidInviteKey() { return InviteClaimError(3831); }
    static InviteClaimError mismatchedInviteKey() { return InviteClaimError(3832); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Answers through forReject(), which at present gives the same texts as the check and the claim.
class InviteRejectError : public APIResultErrorNonDelegatable<InviteRejectError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static InviteRejectError invalidInviteKey() { return InviteRejectError(3831); }
    static InviteRejectError mismatchedInviteKey() { return InviteRejectError(3832); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

class InviteFetchError : public APIResultErrorNonDelegatable<InviteFetchError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static InviteFetchError invalidInviteKey() { return InviteFetchError(3831); }
    static InviteFetchError mismatchedInviteKey() { return InviteFetchError(3832); }
    // The one code that forFetch() adds to the two key codes; the lookup reads its number from
    // this factory.
    static InviteFetchError accountAlreadyExists() { return InviteFetchError(3837); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Combines the two key codes with three codes for the entered details, 3845 to 3847.
class InviteRegisterError : public APIResultErrorNonDelegatable<InviteRegisterError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static InviteRegisterError invalidInviteKey() { return InviteRegisterError(3831); }
    static InviteRegisterError mismatchedInviteKey() { return InviteRegisterError(3832); }
    static InviteRegisterError invalidEmail() { return InviteRegisterError(3845); }
    static InviteRegisterError invalidPhone() { return InviteRegisterError(3846); }
    static InviteRegisterError invalidBirthday() { return InviteRegisterError(3847); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// Uses its own numbers for the entered details: an invalid email is 3855 here but 3845 in
// InviteRegisterError, so codes must not be carried over between the two types.
class InviteSendError : public APIResultErrorNonDelegatable<InviteSendError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static InviteSendError invalidEmail() { return InviteSendError(3855); }
    static InviteSendError invalidPhone() { return InviteSendError(3856); }
    static InviteSendError invalidBirthday() { return InviteSendError(3857); }
    static InviteSendError invalidMedia() { return InviteSendError(3858); }
    static InviteSendError emailRegisteredToContact() { return InviteSendError(3861); }
    static InviteSendError emailRegisteredToSelf() { return InviteSendError(3862); }
    static InviteSendError emailAlreadyInvited() { return InviteSendError(3863); }
    // The location argument keeps the signature of the base's virtual method; the implementation
    // does not read it.
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

namespace InviteErrorText {
// The banner text each type shows for a code; none where it only logs.
std::optional<QString> forCheck(qint64 code);
std::optional<QString> forClaim(qint64 code);
std::optional<QString> forReject(qint64 code);
// Gives a text for 3831, 3832 and 3837 and an empty optional for other codes.
std::optional<QString> forFetch(qint64 code);
// Returns a plain string, not an optional, because an unknown code also has a text; 3999, for
// example, gives the general registration text.
QString forRegister(qint64 code);
// Never empty-handed either: an unknown code gives the general sending text.
QString forSend(qint64 code);
} // namespace InviteErrorText
