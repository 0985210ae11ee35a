#pragma once

#include "Core/API/Coding/JSONCoding.h"

// The reply of the profile photo's call. Decoding it makes the new photo the person's everywhere: the keychain's
// media key, the stored current user (which posts userUpdate), then reloadProfilePhoto. A reply without the key
// fails to decode and changes nothing.
struct UserSetPictureResponse {
    QString mediaKey;

    static UserSetPictureResponse decode(const Decoder &decoder);
};
