#pragma once

#include "Platform/Foundation/NotificationCenter.h"

struct Post;

namespace NotificationNameExt {

// A post changed on another screen; the object is the updated Post.
const Platform::NotificationEvent<Post> &postUpdated();

} // namespace NotificationNameExt
