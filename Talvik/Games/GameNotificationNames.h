#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The games feature's notification names; texts equal the constants' names.
namespace NotificationNameExt {

// Carries the new GameInviteModel; the tab bar shows its card.
const Platform::NotificationName &gameInvite();
// Carries the room key (QString) of a withdrawn invitation.
const Platform::NotificationName &gameInviteDismiss();
// The games settings were stored by a registration; no object.
const Platform::NotificationName &gameCenterConfigReady();
// Carries the room key (QString) of a room that ended.
const Platform::NotificationName &gameRoomEnded();

} // namespace NotificationNameExt
