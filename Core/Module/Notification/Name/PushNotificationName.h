#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The names the push routers and their neighbours post to make screens refresh.
namespace NotificationNameExt {

const Platform::NotificationEvent<> &videochatNew();
const Platform::NotificationEvent<> &videochatCancelled();
const Platform::NotificationEvent<> &videochatHungup();
const Platform::NotificationEvent<> &newMediaNightly();
const Platform::NotificationEvent<> &refreshContacts();
const Platform::NotificationEvent<> &refreshIntegrations();
const Platform::NotificationEvent<> &reloadContacts();

} // namespace NotificationNameExt
