#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <optional>

// The names of the daily activity tab, posted on the main thread. Texts equal the constants' names.
namespace NotificationNameExt {

// Posted on every write of the tab's server setting; no object.
const Platform::NotificationEvent<> &toggleTabTidewell();
// Opens the tab; carries the tablet user's id (qint64), or nothing.
const Platform::NotificationEvent<std::optional<qint64>> &showTabTidewell();

} // namespace NotificationNameExt
