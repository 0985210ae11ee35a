/*
 * Decodes the reply and, in the same step, writes its key to the keychain and the current user
 * before telling observers.
 */
#include "Core/API/Response/User/UserSetPictureResponse.h"

#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"

UserSetPictureResponse UserSetPictureResponse::decode(const Decoder &decoder)
{
    UserSetPictureResponse response{decoder.container().decode<QString>(QStringLiteral("mediaKey"))};
    Keychain::setMediaKey(response.mediaKey);
    const Store::User::UserPtr user = Store::User::current();
    if (user)
        user->setMediaKey(response.mediaKey);
    Store::User::setCurrent(user);
    // Posted last, so an observer that reads the stored key already finds the new one.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::reloadProfilePhoto());
    return response;
}
