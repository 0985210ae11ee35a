#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <memory>

class DefaultAPIResultError;
class User;

// The notification names of the core. Each text equals the constant's name; each is made once, on first use.
// Further groups of names live next to the features that post them, in this same namespace.
namespace NotificationNameExt {

const Platform::NotificationEvent<DefaultAPIResultError> &notAuthorized();
const Platform::NotificationEvent<> &appOpened();
const Platform::NotificationEvent<std::shared_ptr<User>> &userUpdate();
const Platform::NotificationEvent<> &loginSuccess();
const Platform::NotificationEvent<> &logout();
const Platform::NotificationEvent<> &affiliateChange();
const Platform::NotificationEvent<> &appLaunched();
const Platform::NotificationEvent<> &logoutFromModal();
const Platform::NotificationEvent<> &notificationsUpdate();
// A new profile photo was saved; the current user in the store already carries it.
const Platform::NotificationEvent<> &reloadProfilePhoto();

// The application's state.
const Platform::NotificationEvent<> &applicationEnteredBackground();
const Platform::NotificationEvent<> &applicationEnteredForeground();

} // namespace NotificationNameExt
