#pragma once

#include "Core/API/Error/APIResultError.h"

// A failed account status: the generic login banner for every code.
class AccountStatusError : public APIResultErrorNonDelegatable<AccountStatusError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static AccountStatusError rateLimit() { return AccountStatusError(6102); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// A sign-in link that could not be sent: "Email not authorized" for an unknown address, else the generic banner.
class AccountSendAuthLinkError : public APIResultErrorNonDelegatable<AccountSendAuthLinkError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static AccountSendAuthLinkError rateLimit() { return AccountSendAuthLinkError(6202); }
    static AccountSendAuthLinkError emailNotRegistered() { return AccountSendAuthLinkError(6204); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
