#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/Videochat/ProviderDelegate.h"

namespace Platform {
struct RequestError;
} // namespace Platform
struct VideochatDeclinedData;

// What call control tells the call screens and the video-session delegate.
namespace NotificationNameExt {

// A call ended; the object is the ended ProviderDelegate::Chat. Posted for every ended call.
const Platform::NotificationEvent<ProviderDelegate::Chat> &videochatEnd();
// /videochat/answer failed with a result code; the object is the request error.
const Platform::NotificationEvent<Platform::RequestError> &videochatAnsweredError();
// The call system's mute action switched the microphone; no object.
const Platform::NotificationEvent<> &opentokPublisherAudioToggle();
// The callee declined a call placed from here.
const Platform::NotificationEvent<VideochatDeclinedData> &videochatDeclined();

} // namespace NotificationNameExt
