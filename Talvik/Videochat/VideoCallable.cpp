#include "Talvik/Videochat/VideoCallable.h"

#include "Core/Localization/Categories/Permission.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Queue/MainQueue.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

bool VideoCallable::authorizedPermission(MediaType type) const
{
    return Platform::CaptureAuthorization::authorizationStatus(type)
           == Platform::CaptureAuthorizationStatus::authorized;
}

void VideoCallable::presentPermissionAlert(MediaType permission, CallDirection direction) const
{
    const bool inbound = direction == CallDirection::inbound;
    if (permission == MediaType::video)
        presentAlert(permission, LocalizedString::Permission::Camera::title(),
                     inbound ? LocalizedString::Permission::Camera::explanationVideoInbound()
                             : LocalizedString::Permission::Camera::explanationVideoOutbound());
    else
        presentAlert(permission, LocalizedString::Permission::Microphone::title(),
                     inbound ? LocalizedString::Permission::Microphone::explanationInbound()
                             : LocalizedString::Permission::Microphone::explanationOutbound());
}

void VideoCallable::presentAlert(MediaType type, const QString &title, const QString &message) const
{
    Platform::CaptureAuthorization::requestAccess(type, [title, message](bool granted) {
        if (granted)
            return;
        MainQueue::async([title, message] {
            // A desktop has no settings page for the app's devices, so the alert offers no way there: it explains
            // and closes.
            auto alert = UIAlertControllerExt::make(title, message, std::nullopt, false, LocalizedString::cancel(),
                                                    true, {}, {});
            TopLevelPresentable::present(alert);
        });
    });
}
