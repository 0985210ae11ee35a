#pragma once

#include "Platform/Foundation/NotificationCenter.h"

namespace NotificationNameExt {

// A post was hidden or deleted on the server; the object is its id (qint64).
const Platform::NotificationEvent<qint64> &updateForRemovedPost();
// Someone asked for the feed's first page again (a push, the notification list).
const Platform::NotificationEvent<> &refreshFeed();

} // namespace NotificationNameExt
