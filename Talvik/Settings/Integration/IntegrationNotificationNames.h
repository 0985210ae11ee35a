#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <optional>

class LinkFacebookError;

// The linked social account's news: linked, refused (the object is the link's error, when the server gave one), and
// a link the server reports broken.
namespace NotificationNameExt {

const Platform::NotificationEvent<> &facebookSuccess();
const Platform::NotificationEvent<std::optional<LinkFacebookError>> &facebookFailure();
const Platform::NotificationEvent<> &facebookError();

} // namespace NotificationNameExt
