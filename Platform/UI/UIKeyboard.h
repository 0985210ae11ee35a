#pragma once

#include "Platform/Foundation/NotificationCenter.h"

// The keyboard notifications of the platform. The desktop has no on-screen keyboard: typing is on a hardware
// keyboard, for which the platform posts none of these, and so neither does this program. Screens that observe
// them keep their layout, which is what a hardware keyboard asks for. The user-information key of the end frame
// (a QRect in screen coordinates) is named for whoever posts them in tests.
namespace UIKeyboard {

const Platform::NotificationName &didShowNotification();
const Platform::NotificationName &willHideNotification();
const Platform::NotificationName &didHideNotification();
extern const char *const frameEndUserInfoKey;

} // namespace UIKeyboard
