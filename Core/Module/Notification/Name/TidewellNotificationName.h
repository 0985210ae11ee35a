#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The names of the daily activity tab, posted on the main thread. Texts equal the constants' names.
namespace NotificationNameExt {

// Posted on every write of the tab's server setting; no object.
const Platform::NotificationName &toggleTabTidewell();
// Opens the tab; carries the tablet user's id (qint64), or nothing.
const Platform::NotificationName &showTabTidewell();

} // namespace NotificationNameExt
