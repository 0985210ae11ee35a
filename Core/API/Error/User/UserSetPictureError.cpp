/*
 * Tells the user and the log about a refused profile photo.
 */
#include "Core/API/Error/User/UserSetPictureError.h"

#include "Core/Localization/Categories/EditProfile.h"
#include "Core/Module/Banner/Banner.h"

void UserSetPictureError::handle(const std::source_location &at) const
{
    // Errors compare by code alone, so 6703 gets the general text too.
    const QString text = *this == mediaNotImage() ? LocalizedString::EditProfile::Error::mediaNotImage()
                                                  : LocalizedString::EditProfile::Error::photoSave();
    (new Banner(text))->present(nullptr);
    Log::error(*this, at);
}
