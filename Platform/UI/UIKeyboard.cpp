#include "Platform/UI/UIKeyboard.h"

namespace UIKeyboard {

const char *const frameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

#define UI_KEYBOARD_NOTIFICATION(function, text)                                                                       \
    const Platform::NotificationName &function()                                                                       \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(text));                                            \
        return name;                                                                                                   \
    }
UI_KEYBOARD_NOTIFICATION(didShowNotification, "UIKeyboardDidShowNotification")
UI_KEYBOARD_NOTIFICATION(willHideNotification, "UIKeyboardWillHideNotification")
UI_KEYBOARD_NOTIFICATION(didHideNotification, "UIKeyboardDidHideNotification")
#undef UI_KEYBOARD_NOTIFICATION

} // namespace UIKeyboard
