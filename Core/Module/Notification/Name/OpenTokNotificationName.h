#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// What the video-session delegate relays of a call's video session to the call screens and call control. Each
// name's text is the name itself.
namespace NotificationNameExt {

// The object is the session.
const Platform::NotificationName &openTokSessionDidConnect();
const Platform::NotificationName &openTokSessionDidDisconnect();
// The object is an OpenTokSessionStreamCreatedNotification.
const Platform::NotificationName &openTokSessionStreamCreated();
// The object is the session, not the stream.
const Platform::NotificationName &openTokSessionStreamDestroyed();
// The object is the session's error.
const Platform::NotificationName &openTokSessionDidFailWithError();
const Platform::NotificationName &openTokSessionConnectionCreated();
// The object is the session.
const Platform::NotificationName &openTokSessionConnectionDestroyed();
// The object is the ArchiveStatus.
const Platform::NotificationName &openTokSessionReceivedSignal();
// The object is the subscriber.
const Platform::NotificationName &openTokSubsciberDidConnectToStream();
// The object is the subscriber's error.
const Platform::NotificationName &openTokSubsciberDidFailWithError();
const Platform::NotificationName &opentokSubscriberVideoDisabled();
const Platform::NotificationName &opentokSubscriberVideoEnabled();
const Platform::NotificationName &opentokSubscriberVideoDisableWarning();
// The object is the room key.
const Platform::NotificationName &openTokSignalPlayTogetherInvite();
const Platform::NotificationName &openTokSignalPlayTogetherInviteAccepted();
const Platform::NotificationName &openTokSignalPlayTogetherInviteDeclined();
// The object is the signal's data.
const Platform::NotificationName &openTokSignalPlayTogetherRoomEnded();
const Platform::NotificationName &openTokSignalPlayTogetherEnabledGames();

} // namespace NotificationNameExt
