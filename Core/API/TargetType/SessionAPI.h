#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/TargetType/APITargetType.h"

// The session endpoint family. Only the end of a session is here so far.
class SessionAPI : public TessalyAPI {
public:
    enum class Case { destroy };

    // Ends the stored session on the server.
    static SessionAPI destroy() { return SessionAPI(Case::destroy); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override { return {}; }
    APIContextPointer context() const override;

    friend bool operator==(const SessionAPI &a, const SessionAPI &b) { return a.kind == b.kind; }

private:
    explicit SessionAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
};

// The reply of `destroy`: any reply that passed the result check.
struct SessionDestroyResponse {
    static SessionDestroyResponse decode(const Decoder &) { return {}; }
};

// Ends the stored session on the server without waiting, for logout's destroySession step: the token is read before
// this returns, so the keychain may be cleared right after.
void sendSessionDestroy();
