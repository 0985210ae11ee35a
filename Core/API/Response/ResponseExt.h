#pragma once

#include "Platform/Network/RequestError.h"
#include "Platform/Network/Response.h"

#include <optional>

namespace ResponseExt {
// The integer under the body's top-level "result"; none for a body that is not a JSON object, a missing or null
// "result", or one that is not a whole number (a text "1000" included).
std::optional<qint64> errorCode(const Platform::Response &response);
// The same for the reply a failure carries; none for a failure without a reply.
std::optional<qint64> errorCode(const Platform::RequestError &error);
} // namespace ResponseExt
