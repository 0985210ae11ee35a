#pragma once

#include "Core/API/Provider/APIUnauthorizedSegueable.h"

// The app's answer when the server rejects the session of a request a screen started: the feed logs out and opens
// the login; any other screen goes back to the feed, which logs out on the way. A screen shown in a window of its
// own above everything has no feed beneath it: it closes its window and hands the rejection to the feed's
// `notAuthorized` handler.
class UnauthorizedSegueable : public APIUnauthorizedSegueable {
public:
    void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) override;
};
