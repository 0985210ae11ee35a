/*
 * Shows the banner of a failed join, placing, recording start or answer of a call, then logs the
 * error with the caller's source location. Only the join looks at the code.
 */
#include "Talvik/Error/Videochat/VideochatErrors.h"

#include "Core/Localization/Categories/Videochat.h"
#include "Core/Module/Banner/Banner.h"

void VideochatConnectError::handle(const std::source_location &at) const
{
    // Only 3605 gets the "no longer active" text; 3601, 3604, 3606, 3609 and unnamed codes share
    // the generic one.
    const QString text = *this == videochatAlreadyEnded() ? LocalizedString::Videochat::Error::noLongerActive()
                                                          : LocalizedString::Videochat::Error::generic();
    (new Banner(text))->present(nullptr);
    Log::error(*this, at);
}

void VideochatInitiateError::handle(const std::source_location &at) const
{
    (new Banner(LocalizedString::Videochat::Error::initiate()))->present(nullptr);
    Log::error(*this, at);
}

void VideochatArchiveStartError::handle(const std::source_location &at) const
{
    (new Banner(LocalizedString::Videochat::Error::archiveStart()))->present(nullptr);
    Log::error(*this, at);
}

void VideochatAnswerError::handle(const std::source_location &at) const
{
    (new Banner(LocalizedString::Videochat::Error::answer()))->present(nullptr);
    Log::error(*this, at);
}
