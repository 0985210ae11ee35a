/*
 * Makes room for the keyboard when it would cover the anchor view. Showing it measures the
 * overlap, stores the scroll view's insets, then animates a larger bottom inset and a new offset;
 * hiding it animates the stored insets back. The helpers give UIScrollView and a plain QScrollArea
 * one interface. The stored values are static, so all adjustable screens share one set.
 */
#include "Talvik/App/Keyboard/KeyboardAdjustable.h"

#include "Core/Module/Layout/Layout.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIViewController.h"

#include <QScrollArea>
#include <QScrollBar>

std::optional<QMargins> KeyboardAdjustable::contentInsetsStore;
std::optional<QMargins> KeyboardAdjustable::scrollIndicatorInsetsStore;
std::optional<double> KeyboardAdjustable::scrollAmount;

namespace {

// A form's scroll area has no insets of its own: its content's margins are the room around the content.
QMargins keyboardContentInset(const QAbstractScrollArea *area)
{
    if (auto *scroll = qobject_cast<const UIScrollView *>(area))
        return scroll->contentInset();
    if (auto *form = qobject_cast<const QScrollArea *>(area); form && form->widget())
        return form->widget()->contentsMargins();
    return {};
}

void setKeyboardContentInset(QAbstractScrollArea *area, const QMargins &inset)
{
    if (auto *scroll = qobject_cast<UIScrollView *>(area)) {
        scroll->setContentInset(inset);
        return;
    }
    if (auto *form = qobject_cast<QScrollArea *>(area); form && form->widget())
        form->widget()->setContentsMargins(inset);
}

QMargins keyboardIndicatorInset(const QAbstractScrollArea *area)
{
    auto *scroll = qobject_cast<const UIScrollView *>(area);
    return scroll ? scroll->scrollIndicatorInsets() : QMargins();
}

void setKeyboardIndicatorInset(QAbstractScrollArea *area, const QMargins &inset)
{
    if (auto *scroll = qobject_cast<UIScrollView *>(area))
        scroll->setScrollIndicatorInsets(inset);
}

// A plain scroll bar takes whole numbers and clamps them to its current range.
void setKeyboardOffsetY(QAbstractScrollArea *area, double y)
{
    if (auto *scroll = qobject_cast<UIScrollView *>(area))
        scroll->setContentOffset(QPointF(scroll->contentOffset().x(), y));
    else
        area->verticalScrollBar()->setValue(int(y));
}

} // namespace

void KeyboardAdjustable::adjustToKeyboardShown(const Platform::Notification &keyboardNotification)
{
    QWidget *anchor = keyboardAnchorView();
    if (!anchor)
        return;
    const std::optional<QRect> keyboard = keyboardRect(keyboardNotification);
    if (!keyboard)
        return;
    // The keyboard code is mixed into a controller, so the view is reached by a cast across; an
    // object that is no controller is left alone.
    auto *controller = dynamic_cast<UIViewController *>(this);
    if (!controller)
        return;
    QWidget *view = controller->view();
    const double anchorBottom = UIViewExt::position(anchor, view).value_or(QPointF()).y() + anchor->height();
    // With a view 800 high, an anchor ending at 700 and a keyboard of 300, the overlap is 300 -
    // 100 = 200. An anchor ending at 450 gives -50: nothing is covered, and the stored value makes
    // the later hide do nothing as well.
    scrollAmount = keyboard->height() - (view->height() - anchorBottom);
    if (*scrollAmount <= 0)
        return;
    QAbstractScrollArea *scroll = scrollView();
    if (!scroll)
        return;
    // Stored before the animation replaces them.
    contentInsetsStore = keyboardContentInset(scroll);
    scrollIndicatorInsetsStore = keyboardIndicatorInset(scroll);
    const double amount = *scrollAmount;
    const int keyboardHeight = keyboard->height();
    UIViewAnimation::animate(animationDuration, [scroll, amount, keyboardHeight](UIAnimator &) {
        QMargins insets = keyboardContentInset(scroll);
        // The keyboard's height replaces the bottom inset and isn't added to it: 20 becomes 300,
        // not 320. The other sides stay.
        insets.setBottom(keyboardHeight);
        setKeyboardContentInset(scroll, insets);
        setKeyboardIndicatorInset(scroll, insets);
        // An absolute offset, not a step from the current one.
        setKeyboardOffsetY(scroll, amount + scrollMargin);
    });
}

void KeyboardAdjustable::adjustToKeyboardHidden()
{
    if (!scrollAmount || *scrollAmount <= 0)
        return;
    QAbstractScrollArea *scroll = scrollView();
    if (!scroll)
        return;
    // Only the insets are put back, with zero margins if none were stored; the offset is not set
    // here.
    UIViewAnimation::animate(animationDuration, [scroll](UIAnimator &) {
        setKeyboardContentInset(scroll, contentInsetsStore.value_or(QMargins()));
        setKeyboardIndicatorInset(scroll, scrollIndicatorInsetsStore.value_or(QMargins()));
    });
}
