#pragma once

#include "Platform/Foundation/NotificationCenter.h"

namespace NotificationNameExt {

// A post changed on another screen; the object is the updated Post.
const Platform::NotificationName &postUpdated();

} // namespace NotificationNameExt
