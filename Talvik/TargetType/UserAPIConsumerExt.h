#pragma once

#include "Core/API/TargetType/UserAPI.h"

#include <functional>

namespace UserAPIConsumerExt {

// Asks for the relative's contacts without error delegate; a reply that arrives while the session that asked is still
// stored replaces the stored contacts and is announced with `contactsLoaded`. `done` hears whether it was stored; a
// failure leaves the stored list as it was.
void reloadContacts(const UserAPIConsumer &consumer, std::function<void(bool loaded)> done = {});

} // namespace UserAPIConsumerExt
