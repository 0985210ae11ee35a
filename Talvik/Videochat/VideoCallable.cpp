/*
 * Turns a refused camera or microphone into an alert over the call screen. presentPermissionAlert
 * picks the texts by device and call direction and hands them to presentAlert, which asks for
 * access and, on a refusal, queues the alert on the main queue. There showOver decides where it
 * appears. The screen travels along as a weak pointer and is looked up only at that last step.
 */
#include "Talvik/Videochat/VideoCallable.h"

#include "Core/Localization/Categories/Permission.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Calls/SoundSettings.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

namespace {

// Over whatever the screen presents already, in the screen's window, while the screen is shown; over everything
// otherwise (a screen that has gone still leaves the person an explanation).
void showOver(const std::weak_ptr<UIViewController> &over, const UIViewController::Ptr &alert)
{
    const auto screen = over.lock();
    if (!screen || !screen->isViewLoaded() || !screen->view()->isVisible())
        return TopLevelPresentable::present(alert);
    UIViewController *top = screen.get();
    // Climbs to the end of the chain of presented controllers: if the screen presents A and A
    // presents B, the alert is presented by B.
    while (const auto above = top->presentedViewController())
        top = above.get();
    top->present(alert, true);
}

} // namespace

bool VideoCallable::authorizedPermission(MediaType type) const
{
    // Any status other than authorized gives false, so false alone does not prove that the person
    // refused.
    return Platform::CaptureAuthorization::authorizationStatus(type)
           == Platform::CaptureAuthorizationStatus::authorized;
}

void VideoCallable::presentPermissionAlert(MediaType permission, CallDirection direction,
                                           std::weak_ptr<UIViewController> over) const
{
    const bool inbound = direction == CallDirection::inbound;
    if (permission == MediaType::video)
        presentAlert(permission, LocalizedString::Permission::Camera::title(),
                     inbound ? LocalizedString::Permission::Camera::explanationVideoInbound()
                             : LocalizedString::Permission::Camera::explanationVideoOutbound(),
                     over);
    else
        presentAlert(permission, LocalizedString::Permission::Microphone::title(),
                     inbound ? LocalizedString::Permission::Microphone::explanationInbound()
                             : LocalizedString::Permission::Microphone::explanationOutbound(),
                     over);
}

void VideoCallable::presentAlert(MediaType type, const QString &title, const QString &message,
                                 std::weak_ptr<UIViewController> over) const
{
    // The texts are captured by value because the answer may come after this call has returned.
    // The weak `over` keeps a waiting request from holding the screen alive.
    Platform::CaptureAuthorization::requestAccess(type, [title, message, over](bool granted) {
        if (granted)
            return;
        // The screen is locked inside this queued step, so one that closes between the refusal and
        // the alert counts as gone.
        MainQueue::async([title, message, over] {
            // The way to the devices' settings is the desktop's sound settings; where none is installed the alert
            // explains and closes.
            const bool settings = Platform::SoundSettings::available();
            showOver(over, UIAlertControllerExt::make(title, message,
                                                      settings ? std::optional(LocalizedString::Settings::open())
                                                               : std::nullopt,
                                                      false, LocalizedString::cancel(), true,
                                                      [](UIAlertAction &) { Platform::SoundSettings::open(); }, {}));
        });
    });
}
