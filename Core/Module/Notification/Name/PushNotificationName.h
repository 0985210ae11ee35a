#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The names the push routers and their neighbours post to make screens refresh.
namespace NotificationNameExt {

const Platform::NotificationName &videochatNew();
const Platform::NotificationName &videochatCancelled();
// The object is the declined call's data.
const Platform::NotificationName &videochatDeclined();
const Platform::NotificationName &videochatHungup();
const Platform::NotificationName &newMediaNightly();
const Platform::NotificationName &refreshContacts();
const Platform::NotificationName &refreshIntegrations();
const Platform::NotificationName &reloadContacts();

} // namespace NotificationNameExt
