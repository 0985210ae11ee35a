#pragma once

#include "Talvik/App/AppFeatures.h"

// The answers of the features still to come. Each call logs one line saying what is not built and does nothing
// else. Each feature replaces its class here with its own code when it lands; every feature of this build has.
namespace FeaturePlaceholders {

// The one line a placeholder logs: it names the step, never what it was handed (tokens, links).
void notBuilt(const char *step);

} // namespace FeaturePlaceholders
