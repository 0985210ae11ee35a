/*
 * Joins a screen's two keyboard handlers to the on-screen keyboard's notifications, and reads from
 * a notification where the keyboard ends up.
 */
#include "Talvik/App/Keyboard/KeyboardObservable.h"

#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"

#include <QWidget>

void KeyboardObservable::startObservingKeyboard()
{
    registerFor(UIKeyboard::didShowNotification(), [this](const Platform::Notification &n) { keyboardDidShow(n); });
    registerFor(UIKeyboard::willHideNotification(), [this](const Platform::Notification &n) { keyboardWillHide(n); });
}

void KeyboardObservable::stopObservingKeyboard()
{
    unregisterFrom(UIKeyboard::didShowNotification());
    unregisterFrom(UIKeyboard::willHideNotification());
}

std::optional<QRect> KeyboardObservable::keyboardRect(const Platform::Notification &notification) const
{
    const QVariant value = notification.userInfo.value(QString::fromLatin1(UIKeyboard::frameEndUserInfoKey));
    // A missing entry, or one of another type such as QRectF, gives no rectangle rather than an
    // empty one.
    if (!value.isValid() || value.metaType().id() != QMetaType::QRect)
        return std::nullopt;
    QRect rect = value.toRect();
    if (auto *controller = dynamic_cast<const UIViewController *>(this))
        if (QWidget *view = controller->viewIfLoaded()) {
            // Only the corner is mapped; the size stays. For a view that starts at y 50 in the
            // screen's widget, a keyboard top at 400 becomes 350.
            const QPoint origin = view->mapFrom(UIScreen::main().widget(), rect.topLeft());
            rect.moveTopLeft(origin);
        }
    return rect;
}
