#pragma once

#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Notifications/StoreNotification.h"

#include <memory>

// Starts a test with nobody logged in and nothing kept: a keychain of its own, no defaults, an empty store and none
// of the stores' copies in memory.
inline void forgetTheAccount()
{
    Account::end();
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    Defaults::clear();
    (void)Store::current().removeAllObjects();
    Store::User::clearMemory();
    Store::Post::clearMemory();
    Store::Notification::clearMemory();
}
