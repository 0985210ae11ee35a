#pragma once

#include "Core/API/Error/APIResultError.h"

// A refused password login: a banner for the three codes people can act on, a log line for the rest.
class SessionFromPasswordError : public APIResultErrorNonDelegatable<SessionFromPasswordError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static SessionFromPasswordError invalidCredentials() { return SessionFromPasswordError(2101); }
    static SessionFromPasswordError invalidClient() { return SessionFromPasswordError(2105); }
    static SessionFromPasswordError nonPaidUserPaidService() { return SessionFromPasswordError(2107); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// A refused login token: always the generic login banner, then the log line.
class SessionFromTokenError : public APIResultErrorNonDelegatable<SessionFromTokenError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static SessionFromTokenError invalidSLT() { return SessionFromTokenError(2202); }
    static SessionFromTokenError notApprovedClient() { return SessionFromTokenError(2209); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
