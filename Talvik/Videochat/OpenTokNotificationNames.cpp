/*
 * Defines the typed events through which session, subscriber and signal changes reach observers.
 * Each accessor builds one constant event in a function-local static and returns it by reference,
 * so every caller gets the same object. The template argument fixes what an observer receives: a
 * shared session or subscriber, an error, a string, or nothing. Changing that argument therefore
 * changes the contract for posters and observers alike. No accessor depends on another, so they
 * can be called in any order.
 */
#include "Talvik/Videochat/OpenTokNotificationNames.h"

const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &
NotificationNameExt::openTokSessionDidConnect()
{
    // Built on the first call rather than at program start, so code that runs during another
    // file's static initialisation can still use it. C++ makes this first construction
    // thread-safe.
    static const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> name(
        QStringLiteral("openTokSessionDidConnect"));
    return name;
}

const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &
NotificationNameExt::openTokSessionDidDisconnect()
{
    static const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> name(
        QStringLiteral("openTokSessionDidDisconnect"));
    return name;
}

// Session and stream travel together in one struct, since an observer needs both to know which
// session the new stream belongs to.
const Platform::NotificationEvent<OpenTokSessionStreamCreatedNotification> &
NotificationNameExt::openTokSessionStreamCreated()
{
    static const Platform::NotificationEvent<OpenTokSessionStreamCreatedNotification> name(
        QStringLiteral("openTokSessionStreamCreated"));
    return name;
}

// Unlike the created event, this carries the session alone, so the payload does not tell which
// stream went away.
const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &
NotificationNameExt::openTokSessionStreamDestroyed()
{
    static const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> name(
        QStringLiteral("openTokSessionStreamDestroyed"));
    return name;
}

// Only the error is passed: an observer that needs the session must get it elsewhere.
const Platform::NotificationEvent<Platform::VideoError> &NotificationNameExt::openTokSessionDidFailWithError()
{
    static const Platform::NotificationEvent<Platform::VideoError> name(
        QStringLiteral("openTokSessionDidFailWithError"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::openTokSessionConnectionCreated()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("openTokSessionConnectionCreated"));
    return name;
}

const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> &
NotificationNameExt::openTokSessionConnectionDestroyed()
{
    static const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSession>> name(
        QStringLiteral("openTokSessionConnectionDestroyed"));
    return name;
}

// Despite the general name, the payload type limits this to archive status; the play-together
// signals have their own events below.
const Platform::NotificationEvent<ArchiveStatus> &NotificationNameExt::openTokSessionReceivedSignal()
{
    static const Platform::NotificationEvent<ArchiveStatus> name(QStringLiteral("openTokSessionReceivedSignal"));
    return name;
}

const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSubscriber>> &
NotificationNameExt::openTokSubsciberDidConnectToStream()
{
    static const Platform::NotificationEvent<std::shared_ptr<Platform::VideoSubscriber>> name(
        QStringLiteral("openTokSubsciberDidConnectToStream"));
    return name;
}

// Has the same payload type as the session failure, so only the event itself tells the two apart.
const Platform::NotificationEvent<Platform::VideoError> &NotificationNameExt::openTokSubsciberDidFailWithError()
{
    static const Platform::NotificationEvent<Platform::VideoError> name(
        QStringLiteral("openTokSubsciberDidFailWithError"));
    return name;
}

// Carries no payload, so the reason code given to the delegate's subscriberVideoDisabled is not
// available from it.
const Platform::NotificationEvent<> &NotificationNameExt::opentokSubscriberVideoDisabled()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("opentokSubscriberVideoDisabled"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::opentokSubscriberVideoEnabled()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("opentokSubscriberVideoEnabled"));
    return name;
}

const Platform::NotificationEvent<> &NotificationNameExt::opentokSubscriberVideoDisableWarning()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("opentokSubscriberVideoDisableWarning"));
    return name;
}

const Platform::NotificationEvent<QString> &NotificationNameExt::openTokSignalPlayTogetherInvite()
{
    static const Platform::NotificationEvent<QString> name(QStringLiteral("openTokSignalPlayTogetherInvite"));
    return name;
}

// The string is optional here, unlike in the invite event: observers must handle std::nullopt,
// which is distinct from an empty QString.
const Platform::NotificationEvent<std::optional<QString>> &
NotificationNameExt::openTokSignalPlayTogetherInviteAccepted()
{
    static const Platform::NotificationEvent<std::optional<QString>> name(
        QStringLiteral("openTokSignalPlayTogetherInviteAccepted"));
    return name;
}

const Platform::NotificationEvent<std::optional<QString>> &
NotificationNameExt::openTokSignalPlayTogetherInviteDeclined()
{
    static const Platform::NotificationEvent<std::optional<QString>> name(
        QStringLiteral("openTokSignalPlayTogetherInviteDeclined"));
    return name;
}

const Platform::NotificationEvent<QString> &NotificationNameExt::openTokSignalPlayTogetherRoomEnded()
{
    static const Platform::NotificationEvent<QString> name(QStringLiteral("openTokSignalPlayTogetherRoomEnded"));
    return name;
}

// Signals only that something changed; the list itself is not in the payload but has its place in
// PlayTogetherManager::inviteeGames.
const Platform::NotificationEvent<> &NotificationNameExt::openTokSignalPlayTogetherEnabledGames()
{
    static const Platform::NotificationEvent<> name(QStringLiteral("openTokSignalPlayTogetherEnabledGames"));
    return name;
}
