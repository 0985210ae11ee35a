#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QRect>

#include <optional>
#include <vector>

// A screen that follows the keyboard: told after it has appeared and before it goes. See Platform/UI/UIKeyboard.h
// for why the desktop posts neither.
class KeyboardObservable {
public:
    virtual ~KeyboardObservable();

    virtual void keyboardDidShow(const Platform::Notification &notification) = 0;
    virtual void keyboardWillHide(const Platform::Notification &notification) = 0;

    // Each call adds one registration per notification; one stop removes them all.
    void startObservingKeyboard();
    void stopObservingKeyboard();
    // The keyboard's end frame; in the root view's coordinates when the observer is a view controller.
    std::optional<QRect> keyboardRect(const Platform::Notification &notification) const;

private:
    std::vector<Platform::NotificationCenter::ObserverToken> tokens;
};
