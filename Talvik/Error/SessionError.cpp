#include "Talvik/Error/SessionError.h"

#include "Core/Localization/Categories/Login.h"
#include "Talvik/Error/ErrorBanner.h"

void SessionFromPasswordError::handle(const std::source_location &at) const
{
    switch (code()) {
    case 2101:
        ErrorBanner::show(LocalizedString::Login::Error::credentials());
        return;
    case 2105:
        ErrorBanner::show(LocalizedString::Login::Error::client());
        return;
    case 2107:
        ErrorBanner::show(LocalizedString::Login::Error::paidService());
        return;
    default:
        Log::error(*this, at);
    }
}

void SessionFromTokenError::handle(const std::source_location &at) const
{
    ErrorBanner::show(LocalizedString::Login::Error::generic());
    Log::error(*this, at);
}
