#pragma once

#include "Platform/Calls/CaptureAuthorization.h"
#include "Talvik/Videochat/CallDirection.h"

#include <QString>

#include <memory>

class UIViewController;

// The camera and microphone checks of the screens that place or run a call, and the alert that explains a refusal
// in words fitting the device and the call's direction. Keeps no state.
class VideoCallable {
public:
    using MediaType = Platform::CaptureMediaType;

    virtual ~VideoCallable() = default;

    // Whether the device may be used now; asks nothing and shows nothing.
    bool authorizedPermission(MediaType type) const;
    // The camera texts for video, the microphone texts otherwise; the inbound message for inbound calls. A call
    // screen names itself as `over`, so that the alert shows in the call's window above whatever the screen
    // presents.
    void presentPermissionAlert(MediaType permission, CallDirection direction,
                                std::weak_ptr<UIViewController> over = {}) const;
    // Asks for the device again; when it is refused, shows the alert over `over` while that screen is there, else
    // over everything. A grant shows nothing and does not carry out the action that needed it: the user repeats it.
    void presentAlert(MediaType type, const QString &title, const QString &message,
                      std::weak_ptr<UIViewController> over = {}) const;
};
