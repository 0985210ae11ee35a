#pragma once

#include "Core/API/Provider/RequestScope.h"

// The requests a test sends straight to one endpoint, as an owner of its own would send them. Never destroyed: they
// end with the test program.
inline RequestScope &testRequests()
{
    static RequestScope *const scope = new RequestScope;
    return *scope;
}
