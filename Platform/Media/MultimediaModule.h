#pragma once

#include "Platform/Media/Multimedia/Multimedia.h"

#include <optional>

namespace Platform {

// The players' and the camera's module, loaded on the first call; null when it cannot be loaded (the log says why).
Multimedia::Factory *multimediaModule();
// Tests stand in a factory of their own, or null for a module that would not load; nullopt goes back to the module.
void setMultimediaModuleForTesting(std::optional<Multimedia::Factory *> factory);

} // namespace Platform
