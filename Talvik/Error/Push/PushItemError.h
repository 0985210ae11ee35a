#pragma once

#include "Core/API/Error/APIResultError.h"

// A push whose contents could not be fetched: a banner whatever the code, then the log.
class PushItemError : public APIResultErrorNonDelegatable<PushItemError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static PushItemError invalidPermissionOrTag() { return PushItemError(8101); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
