/*
 * Logs an account error with its call site, then tells the user through a banner.
 */
#include "Talvik/Error/AccountError.h"

#include "Core/Localization/Categories/Login.h"
#include "Core/Module/Banner/Banner.h"

void AccountStatusError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(LocalizedString::Login::Error::generic()))->present(nullptr);
}

// Only emailNotRegistered gets a text of its own; other values show the generic one.
void AccountSendAuthLinkError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(*this == emailNotRegistered() ? LocalizedString::Login::Error::authorized()
                                              : LocalizedString::Login::Error::generic()))
        ->present(nullptr);
}
