/*
 * Gives each event of a call's video session one NotificationName object, built on the first call
 * of its function and handed out by const reference from then on. The language runs that first
 * build once even when two threads arrive together, and building on demand lets static
 * initialisers elsewhere use a name at any time. These are plain names, not typed events, so a
 * block registered through Notifiable receives the whole Platform::Notification and must read the
 * object itself. Changing which object is posted under a name is therefore not caught by the
 * compiler.
 */
#include "Core/Module/Notification/Name/OpenTokNotificationName.h"

const Platform::NotificationName &NotificationNameExt::openTokSessionDidConnect()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionDidConnect"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSessionDidDisconnect()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionDidDisconnect"));
    return name;
}

// Code that handles both this name and openTokSessionStreamDestroyed in one block must tell them
// apart first, because the two carry objects of different types.
const Platform::NotificationName &NotificationNameExt::openTokSessionStreamCreated()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionStreamCreated"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSessionStreamDestroyed()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionStreamDestroyed"));
    return name;
}

// Errors of a subscriber come under openTokSubsciberDidFailWithError instead, so handling both
// kinds takes two registrations.
const Platform::NotificationName &NotificationNameExt::openTokSessionDidFailWithError()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionDidFailWithError"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSessionConnectionCreated()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionConnectionCreated"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSessionConnectionDestroyed()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionConnectionDestroyed"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSessionReceivedSignal()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSessionReceivedSignal"));
    return name;
}

// Function and text share this exact spelling; renaming one without the other breaks the rule that
// a name's text is the name itself.
const Platform::NotificationName &NotificationNameExt::openTokSubsciberDidConnectToStream()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSubsciberDidConnectToStream"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSubsciberDidFailWithError()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSubsciberDidFailWithError"));
    return name;
}

// The three video names start with "opentok", with a small t, so a case-sensitive search for
// "openTok" passes over them.
const Platform::NotificationName &NotificationNameExt::opentokSubscriberVideoDisabled()
{
    static const Platform::NotificationName name(QStringLiteral("opentokSubscriberVideoDisabled"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::opentokSubscriberVideoEnabled()
{
    static const Platform::NotificationName name(QStringLiteral("opentokSubscriberVideoEnabled"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::opentokSubscriberVideoDisableWarning()
{
    static const Platform::NotificationName name(QStringLiteral("opentokSubscriberVideoDisableWarning"));
    return name;
}

// The invite, its two answers and the end of the room are separate names; an observer that follows
// an invite through to its end registers for each of them.
const Platform::NotificationName &NotificationNameExt::openTokSignalPlayTogetherInvite()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSignalPlayTogetherInvite"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSignalPlayTogetherInviteAccepted()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSignalPlayTogetherInviteAccepted"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSignalPlayTogetherInviteDeclined()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSignalPlayTogetherInviteDeclined"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSignalPlayTogetherRoomEnded()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSignalPlayTogetherRoomEnded"));
    return name;
}

const Platform::NotificationName &NotificationNameExt::openTokSignalPlayTogetherEnabledGames()
{
    static const Platform::NotificationName name(QStringLiteral("openTokSignalPlayTogetherEnabledGames"));
    return name;
}
