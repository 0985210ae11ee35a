/*
 * Turns a refused profile save into its banner and log entry. The text is chosen by comparing
 * error values, so an unknown code also gets one.
 */
#include "Talvik/Error/User/UserSetProfileError.h"

#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Module/Banner/Banner.h"

QString UserSetProfileError::bannerText() const
{
    return *this == invalidLocation() ? LocalizedString::EditProfile::Error::invalidLocation()
                                      : LocalizedString::EditProfile::Error::savingInfo();
}

void UserSetProfileError::handle(const std::source_location &at) const
{
    (new Banner(bannerText()))->present(nullptr);
    Log::error(*this, at);
}
