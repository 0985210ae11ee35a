#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QRect>

#include <optional>

// The keyboard notifications of the platform. On the desktop they come from Qt's input method, through which an
// on-screen keyboard (on a Linux touch device) reports that it shows and where: did-show once it is up with its
// frame, again when its frame changes, and will-hide and did-hide as it goes. A hardware keyboard reports nothing,
// so screens keep their layout. The user-information key of the end frame holds a QRect in the coordinates of the
// screen's widget (`UIScreen::main().widget()`).
namespace UIKeyboard {

const Platform::NotificationName &didShowNotification();
const Platform::NotificationName &willHideNotification();
const Platform::NotificationName &didHideNotification();
extern const char *const frameEndUserInfoKey;

// Turns what the input method reports into the notifications above: told the keyboard's visibility and frame
// whenever either changes, it posts only what changed for a screen.
class InputMethodKeyboard {
public:
    void update(bool visible, const QRect &frame);
    bool isShown() const { return shownFrame.has_value(); }

private:
    std::optional<QRect> shownFrame;
};

// Follows the application's input method from now on; calling it again changes nothing.
void followInputMethod();

} // namespace UIKeyboard
