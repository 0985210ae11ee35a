#include "Platform/UI/UIKeyboard.h"

namespace UIKeyboard {

const char *const frameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

#define TALVIK_KEYBOARD_NOTIFICATION(function, text)                                                                   \
    const Platform::NotificationName &function()                                                                       \
    {                                                                                                                  \
        static const Platform::NotificationName name(QStringLiteral(text));                                            \
        return name;                                                                                                   \
    }
TALVIK_KEYBOARD_NOTIFICATION(didShowNotification, "UIKeyboardDidShowNotification")
TALVIK_KEYBOARD_NOTIFICATION(willHideNotification, "UIKeyboardWillHideNotification")
TALVIK_KEYBOARD_NOTIFICATION(willShowNotification, "UIKeyboardWillShowNotification")
TALVIK_KEYBOARD_NOTIFICATION(didHideNotification, "UIKeyboardDidHideNotification")
#undef TALVIK_KEYBOARD_NOTIFICATION

} // namespace UIKeyboard
