#pragma once

#include "Core/Module/Notification/Notifiable.h"

#include <QRect>

#include <optional>

// A screen that follows the on-screen keyboard: told after it has appeared and before it goes (Platform/UI/UIKeyboard.h
// says when the desktop posts these). Its observers are kept by Notifiable, shared with the screen's own when the
// screen adopts Notifiable too (both adopt it virtually).
class KeyboardObservable : public virtual Notifiable {
public:
    virtual void keyboardDidShow(const Platform::Notification &notification) = 0;
    virtual void keyboardWillHide(const Platform::Notification &notification) = 0;

    // Starting again while observing changes nothing; one stop ends both.
    void startObservingKeyboard();
    void stopObservingKeyboard();
    // The keyboard's end frame; in the root view's coordinates when the observer is a view controller.
    std::optional<QRect> keyboardRect(const Platform::Notification &notification) const;
};
