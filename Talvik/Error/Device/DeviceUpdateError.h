/*
 * Gives a refused device token update its own type, with a factory that names code 2351.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

// A refused token update; only logged.
class DeviceUpdateError : public APIResultErrorNonDelegatable<DeviceUpdateError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static DeviceUpdateError deviceDoesNotExist() { return DeviceUpdateError(2351); }
};
