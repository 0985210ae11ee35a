#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The notification names of the core. Each text equals the constant's name; each is made once, on first use.
// Further groups of names live next to the features that post them, in this same namespace.
namespace NotificationNameExt {

const Platform::NotificationName &notAuthorized();
const Platform::NotificationName &appOpened();
const Platform::NotificationName &userUpdate();
const Platform::NotificationName &loginSuccess();
const Platform::NotificationName &logout();
const Platform::NotificationName &affiliateChange();
const Platform::NotificationName &appLaunched();
const Platform::NotificationName &logoutFromModal();
const Platform::NotificationName &notificationsUpdate();
// Carries a MainControllers::Tab.
const Platform::NotificationName &showTab();
// A new profile photo was saved; the current user in the store already carries it.
const Platform::NotificationName &reloadProfilePhoto();

// The application's state.
const Platform::NotificationName &applicationEnteredBackground();
const Platform::NotificationName &applicationEnteredForeground();

} // namespace NotificationNameExt
