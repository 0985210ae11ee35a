#pragma once

#include "Platform/Foundation/NotificationCenter.h"

namespace NotificationNameExt {

// Posted with no object right after a contacts-with-weather reply has been written to the stored contact list.
const Platform::NotificationEvent<> &contactsLoaded();

} // namespace NotificationNameExt
