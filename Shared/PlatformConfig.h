#pragma once

#include "Platform/Foundation/Configuration.h"

// The product's names for the platform layer. They fix where users' keychain items and files are kept, so they never
// change; every program and test main applies them first thing at start.
struct PlatformConfig {
    static Platform::Configuration configuration();
    // Hands the names to the platform layer.
    static void apply();
};
