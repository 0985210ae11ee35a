#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QString>

struct GameInviteModel;

// The games feature's notification names; texts equal the constants' names.
namespace NotificationNameExt {

// Carries the new GameInviteModel; the tab bar shows its card.
const Platform::NotificationEvent<GameInviteModel> &gameInvite();
// Carries the room key (QString) of a withdrawn invitation.
const Platform::NotificationEvent<QString> &gameInviteDismiss();
// The games settings were stored by a registration; no object.
const Platform::NotificationEvent<> &gameCenterConfigReady();
// Carries the room key (QString) of a room that ended.
const Platform::NotificationEvent<QString> &gameRoomEnded();

} // namespace NotificationNameExt
