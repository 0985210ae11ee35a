#pragma once

class DefaultAPIResultError;

// A screen that reacts itself when a request it started is answered with result 1001 (not authorized).
class APIUnauthorizedSegueable {
public:
    virtual ~APIUnauthorizedSegueable() = default;
    virtual void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) = 0;
};
