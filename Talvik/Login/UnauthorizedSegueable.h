#pragma once

#include "Core/API/Provider/APIUnauthorizedSegueable.h"

// The app's answer when the server rejects the session of a request a screen started: the rejection goes to the
// feed's `notAuthorized` handler, which brings the feed back, logs out and opens the login. A screen shown in a
// window of its own above everything closes that window first, having no feed beneath it.
class UnauthorizedSegueable : public APIUnauthorizedSegueable {
public:
    void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) override;
};
