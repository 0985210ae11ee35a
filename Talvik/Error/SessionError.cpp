/*
 * Handles refused sign-ins. A password refusal chooses between a banner and a log line by its
 * code, while a token refusal gets both.
 */
#include "Talvik/Error/SessionError.h"

#include "Core/Localization/Categories/Login.h"
#include "Core/Module/Banner/Banner.h"

void SessionFromPasswordError::handle(const std::source_location &at) const
{
    switch (code()) {
    case 2101:
        (new Banner(LocalizedString::Login::Error::credentials()))->present(nullptr);
        // Returning here skips the log: 2101 ends with the credentials banner, while 2103, for
        // example, reaches the default and is logged without one.
        return;
    case 2105:
        (new Banner(LocalizedString::Login::Error::client()))->present(nullptr);
        return;
    case 2107:
        (new Banner(LocalizedString::Login::Error::paidService()))->present(nullptr);
        return;
    default:
        Log::error(*this, at);
    }
}

void SessionFromTokenError::handle(const std::source_location &at) const
{
    (new Banner(LocalizedString::Login::Error::generic()))->present(nullptr);
    Log::error(*this, at);
}
