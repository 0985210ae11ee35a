#pragma once

#include "Core/API/Coding/JSONCoding.h"

// The reply of calls that answer with nothing but their result code: any body decodes.
struct EmptyResponse {
    static EmptyResponse decode(const Decoder &) { return {}; }
};
