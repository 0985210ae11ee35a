#pragma once

#include "Talvik/App/Keyboard/KeyboardObservable.h"

#include <QMargins>

#include <optional>

class QAbstractScrollArea;
class QWidget;

// A form screen that keeps one view above the on-screen keyboard by insetting and scrolling its scroll view, and
// undoes the insets when the keyboard goes: its keyboard handlers call the two adjust members, unless the screen
// handles the keyboard itself.
// The scroll view is the platform's (`UIScrollView`, a table) or a form's scroll area (`QScrollArea`), whose
// content takes the inset as room below it and whose scroll bars run along the whole side.
class KeyboardAdjustable : public KeyboardObservable {
public:
    virtual QAbstractScrollArea *scrollView() const = 0;
    virtual QWidget *keyboardAnchorView() const = 0;

    void adjustToKeyboardShown(const Platform::Notification &keyboardNotification);
    void adjustToKeyboardHidden();

    void keyboardDidShow(const Platform::Notification &notification) override { adjustToKeyboardShown(notification); }
    void keyboardWillHide(const Platform::Notification &) override { adjustToKeyboardHidden(); }

    // One copy for the whole program, as the platform's forms share it: the insets before the last effective
    // adjustment and the amount the last adjustment computed.
    static std::optional<QMargins> contentInsetsStore;
    static std::optional<QMargins> scrollIndicatorInsetsStore;
    static std::optional<double> scrollAmount;

    static constexpr double animationDuration = 0.25;
    static constexpr double scrollMargin = 10;
};
