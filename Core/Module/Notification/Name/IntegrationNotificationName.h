#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The linked social account's news: linked, refused (the object is the link's error, when the server gave one), and
// a link the server reports broken.
namespace NotificationNameExt {

const Platform::NotificationName &facebookSuccess();
const Platform::NotificationName &facebookFailure();
const Platform::NotificationName &facebookError();

} // namespace NotificationNameExt
