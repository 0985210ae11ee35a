/*
 * Turns the signals of Qt's input method into notifications that the keyboard shows or hides. Both
 * signals run the same report, which reads the current visibility and the frame, converted to the
 * screen widget's coordinates, and hands them to one InputMethodKeyboard. The frame remembered
 * there decides whether anything is posted.
 */
#include "Platform/UI/UIKeyboard.h"

#include "Platform/UI/UIScreen.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>
#include <QWindow>

#include <utility>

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

namespace {

void postKeyboard(const Platform::NotificationName &name, const QRect &frame)
{
    QVariantMap info;
    info.insert(QString::fromLatin1(frameEndUserInfoKey), frame);
    Platform::NotificationCenter::defaultCenter().post(name, {}, info);
}

// The input method gives the keyboard in the coordinates of the window that has the focus.
QRect keyboardInScreen(const QInputMethod &inputMethod)
{
    // Rounds outwards to whole units, so the frame covers all of the keyboard.
    const QRect frame = inputMethod.keyboardRectangle().toAlignedRect();
    QWidget *screen = UIScreen::main().widget();
    QWindow *focus = QGuiApplication::focusWindow();
    // With no screen widget or no focused window there is nothing to convert between, and the
    // frame passes as it is.
    if (!screen || !focus)
        return frame;
    // Only the corner is mapped, by way of global coordinates; the size stays.
    return QRect(screen->mapFromGlobal(focus->mapToGlobal(frame.topLeft())), frame.size());
}

} // namespace

void InputMethodKeyboard::update(bool visible, const QRect &frame)
{
    // A keyboard said to be visible without a frame yet is not in place: its frame follows.
    if (visible && !frame.isEmpty()) {
        // One change may raise both signals, so the same frame reported twice is posted once.
        if (shownFrame == frame)
            return;
        shownFrame = frame;
        postKeyboard(didShowNotification(), frame);
        return;
    }
    // Visible without a frame keeps what is remembered, and hidden while nothing was shown posts
    // nothing.
    if (visible || !shownFrame)
        return;
    // Forgotten before posting, so an observer that asks isShown() during either notification gets
    // false, and a nested report of hiding posts nothing more.
    const QRect last = *std::exchange(shownFrame, std::nullopt);
    postKeyboard(willHideNotification(), last);
    postKeyboard(didHideNotification(), last);
}

void followInputMethod()
{
    static bool following = false;
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    // The flag is set only once there is an input method, so a call that came too early can be
    // repeated.
    if (following || !inputMethod)
        return;
    following = true;
    // Static because the connections outlive this call.
    static InputMethodKeyboard keyboard;
    const auto report = [inputMethod] { keyboard.update(inputMethod->isVisible(), keyboardInScreen(*inputMethod)); };
    QObject::connect(inputMethod, &QInputMethod::visibleChanged, inputMethod, report);
    QObject::connect(inputMethod, &QInputMethod::keyboardRectangleChanged, inputMethod, report);
}

} // namespace UIKeyboard
