/*
 * Implements handlers whose banner text does not depend on the code. The refused push shows its
 * banner first and is then logged with the caller's location.
 */
#include "Talvik/Error/Notification/NotificationErrors.h"

#include "Core/Localization/Categories/Error.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Module/Banner/Banner.h"
#include "Talvik/Error/Push/PushItemError.h"

void NotificationSetPreferenceError::handle(const std::source_location &) const
{
    (new Banner(LocalizedString::Settings::Notifications::Error::set()))->present(nullptr);
}

void PushItemError::handle(const std::source_location &at) const
{
    (new Banner(LocalizedString::Error::push()))->present(nullptr);
    Log::error(*this, at);
}
