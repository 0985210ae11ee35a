#pragma once

#include "Talvik/Notifications/PushService.h"

// The app's push road as a signed-in person's, with the app's window active or not as the test sets it.
class SignedInPushService : public PushService {
public:
    using PushService::PushService;
    bool active = true;

protected:
    bool hasSession() const override { return true; }
    bool isApplicationActive() const override { return active; }
};
