#include "Talvik/Error/AccountError.h"

#include "Core/Localization/Categories/Login.h"
#include "Talvik/Error/ErrorBanner.h"

void AccountStatusError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    ErrorBanner::show(LocalizedString::Login::Error::generic());
}

void AccountSendAuthLinkError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    ErrorBanner::show(*this == emailNotRegistered() ? LocalizedString::Login::Error::authorized()
                                                    : LocalizedString::Login::Error::generic());
}
