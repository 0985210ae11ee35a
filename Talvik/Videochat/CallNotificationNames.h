#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// What call control tells the call screens and the video-session delegate.
namespace NotificationNameExt {

// A call ended; the object is the ended ProviderDelegate::Chat. Posted for every ended call.
const Platform::NotificationName &videochatEnd();
// /videochat/answer failed with a result code; the object is the request error.
const Platform::NotificationName &videochatAnsweredError();
// The call system's mute action switched the microphone; no object.
const Platform::NotificationName &opentokPublisherAudioToggle();

} // namespace NotificationNameExt
