#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QString>

#include <memory>
#include <optional>

namespace Platform {
class VideoSession;
class VideoSubscriber;
struct VideoError;
} // namespace Platform
struct OpenTokSessionStreamCreatedNotification;
enum class ArchiveStatus;

// What the video-session delegate relays of a call's video session to the call screens and call control. Each
// name's text is the name itself.
namespace NotificationNameExt {

// The object is the session.
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &openTokSessionDidConnect();
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &openTokSessionDidDisconnect();
// The object is an OpenTokSessionStreamCreatedNotification.
const Platform::NotificationEvent<OpenTokSessionStreamCreatedNotification> &openTokSessionStreamCreated();
// The object is the session, not the stream.
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &openTokSessionStreamDestroyed();
// The object is the session's error.
const Platform::NotificationEvent<Platform::VideoError> &openTokSessionDidFailWithError();
const Platform::NotificationEvent<> &openTokSessionConnectionCreated();
// The object is the session.
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &openTokSessionConnectionDestroyed();
// The object is the ArchiveStatus.
const Platform::NotificationEvent<ArchiveStatus> &openTokSessionReceivedSignal();
// The object is the subscriber.
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSubscriber>> &openTokSubsciberDidConnectToStream();
// The object is the subscriber's error.
const Platform::NotificationEvent<Platform::VideoError> &openTokSubsciberDidFailWithError();
const Platform::NotificationEvent<> &opentokSubscriberVideoDisabled();
const Platform::NotificationEvent<> &opentokSubscriberVideoEnabled();
const Platform::NotificationEvent<> &opentokSubscriberVideoDisableWarning();
// The object is the room key.
const Platform::NotificationEvent<QString> &openTokSignalPlayTogetherInvite();
const Platform::NotificationEvent<std::optional<QString>> &openTokSignalPlayTogetherInviteAccepted();
const Platform::NotificationEvent<std::optional<QString>> &openTokSignalPlayTogetherInviteDeclined();
// The object is the signal's data.
const Platform::NotificationEvent<QString> &openTokSignalPlayTogetherRoomEnded();
const Platform::NotificationEvent<> &openTokSignalPlayTogetherEnabledGames();

} // namespace NotificationNameExt
