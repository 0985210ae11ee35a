#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// Names posted or observed by the app shell on behalf of features that are not built yet; each moves next to its
// feature's code when that feature lands. Texts equal the constants' names.
namespace NotificationNameExt {

// The paused-plan settings were stored by a registration.
const Platform::NotificationName &servicePausedUpdated();

} // namespace NotificationNameExt
