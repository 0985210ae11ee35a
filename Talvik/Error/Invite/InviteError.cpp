/*
 * Turns the result codes of the invitation requests into localized banner texts and shows them. A
 * handler logs its error, passes its own code() to the matching lookup in InviteErrorText and
 * gives the result to show(). The lookups share keyText() for the two key codes, apart from
 * forSend(), which has its own list of codes. The lookups take a bare number and have no side
 * effects, so a text can be obtained without showing a banner.
 */
#include "Talvik/Error/Invite/InviteError.h"

#include "Core/Localization/Categories/Invite.h"
#include "Core/Module/Banner/Banner.h"

namespace {

// The texts of the two codes every answering endpoint names.
std::optional<QString> keyText(qint64 code)
{
    if (code == 3831)
        return LocalizedString::Invite::Error::invalidInviteKey();
    if (code == 3832)
        return LocalizedString::Invite::Error::mismatchedInviteKey();
    // No text means that the caller decides: some lookups pass the empty result on, while
    // forRegister() falls back to its own texts.
    return std::nullopt;
}

// An empty optional shows nothing. The plain QString from forRegister() or forSend() converts to a
// filled optional, so those two always reach the banner.
void show(const std::optional<QString> &text)
{
    if (text)
        (new Banner(*text))->present(nullptr);
}

} // namespace

// For example, 3831 gives the invalid key text, while 3840 gives no text and leaves just the log
// line.
std::optional<QString> InviteErrorText::forCheck(qint64 code)
{
    return keyText(code);
}

std::optional<QString> InviteErrorText::forClaim(qint64 code)
{
    return keyText(code);
}

std::optional<QString> InviteErrorText::forReject(qint64 code)
{
    return keyText(code);
}

std::optional<QString> InviteErrorText::forFetch(qint64 code)
{
    // Takes the number from the error's factory, so this comparison follows a change made there.
    if (code == InviteFetchError::accountAlreadyExists().code())
        return LocalizedString::Invite::Error::accountAlreadyExists();
    return keyText(code);
}

QString InviteErrorText::forRegister(qint64 code)
{
    // The key codes are settled first; the switch then sees just the remaining ones. For example,
    // 3832 returns here, 3846 gives the phone text and 3850 the default text.
    if (const auto text = keyText(code))
        return *text;
    switch (code) {
    case 3845:
        return LocalizedString::Invite::Error::invalidEmail();
    case 3846:
        return LocalizedString::Invite::Error::invalidPhone();
    case 3847:
        return LocalizedString::Invite::Error::invalidBirthday();
    default:
        return LocalizedString::Invite::SignUp::Error::inviteRegister();
    }
}

QString InviteErrorText::forSend(qint64 code)
{
    // Does not go through keyText(), so 3831 would get the default text here, not the invalid key
    // text.
    switch (code) {
    case 3855:
        return LocalizedString::Invite::Error::invalidEmail();
    case 3856:
        return LocalizedString::Invite::Error::invalidPhone();
    case 3857:
        return LocalizedString::Invite::Error::invalidBirthday();
    case 3861:
        return LocalizedString::Invite::Error::emailRegisteredToContact();
    case 3862:
        return LocalizedString::Invite::Error::emailRegisteredToSelf();
    case 3863:
        return LocalizedString::Invite::Error::emailAlreadyInvited();
    default:
        // 3858 (the media) and every unnamed code.
        return LocalizedString::Invite::Error::sending();
    }
}

// Each logs the line here, not its caller's: the log names the refusal's handling.
void InviteCheckError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forCheck(code()));
}

void InviteClaimError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forClaim(code()));
}

void InviteRejectError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forReject(code()));
}

void InviteFetchError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forFetch(code()));
}

void InviteRegisterError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forRegister(code()));
}

void InviteSendError::handle(const std::source_location &) const
{
    Log::error(*this);
    show(InviteErrorText::forSend(code()));
}
