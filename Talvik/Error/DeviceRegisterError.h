/*
 * Gives a refused device registration its own type and names code 2301.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

// A refused device registration; only logged.
class DeviceRegisterError : public APIResultErrorNonDelegatable<DeviceRegisterError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static DeviceRegisterError notApprovedClient() { return DeviceRegisterError(2301); }
    // Builds the same code 2301 as notApprovedClient(), so code() cannot tell the two apart.
    static DeviceRegisterError clientNotApproved() { return DeviceRegisterError(2301); }
};
