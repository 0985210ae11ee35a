#pragma once

#include "Platform/Network/Http/Http.h"

namespace Platform {

// The HTTP module, loaded on the first call; null when it cannot be loaded (the log says why).
Http::Factory *httpModule();

} // namespace Platform
