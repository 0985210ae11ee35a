#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/App/Main/MainControllers.h"

// Names posted or observed by the app shell on behalf of features that are not built yet; each moves next to its
// feature's code when that feature lands. Texts equal the constants' names.
namespace NotificationNameExt {

// The paused-plan settings were stored by a registration.
const Platform::NotificationEvent<> &servicePausedUpdated();
// Selects a tab of the tab bar.
const Platform::NotificationEvent<MainControllers::Tab> &showTab();

} // namespace NotificationNameExt
