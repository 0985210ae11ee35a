/*
 * Handles refused link requests in a fixed order: the inherited handle(at) runs first, then the
 * type's own banner or notification, and the delegate comes last if there is one.
 */
#include "Talvik/Error/Link/LinkErrors.h"

#include "Core/Localization/Categories/Integration.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"

void LinkFacebookError::handle(LinkFacebookErrorDelegate *delegate, const std::source_location &at) const
{
    handle(at);
    // Posted before the delegate is called and whether or not there is one, so observers do not
    // depend on a screen being attached.
    NotificationCenterExt::post(NotificationNameExt::facebookFailure(), *this);
    if (delegate)
        delegate->handle(*this);
}

void LinkListError::handle(LinkListErrorDelegate *delegate, const std::source_location &at) const
{
    handle(at);
    (new Banner(LocalizedString::Integration::Error::loading()))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}

void LinkDisableError::handle(LinkDisableErrorDelegate *delegate, const std::source_location &at) const
{
    handle(at);
    (new Banner(LocalizedString::Integration::Error::disabling()))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}
