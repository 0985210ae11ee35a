#include "Talvik/App/Keyboard/KeyboardAdjustable.h"

#include "Core/Module/Layout/Layout.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIViewController.h"

std::optional<QMargins> KeyboardAdjustable::contentInsetsStore;
std::optional<QMargins> KeyboardAdjustable::scrollIndicatorInsetsStore;
std::optional<double> KeyboardAdjustable::scrollAmount;

void KeyboardAdjustable::adjustToKeyboardShown(const Platform::Notification &keyboardNotification)
{
    QWidget *anchor = keyboardAnchorView();
    if (!anchor)
        return;
    const std::optional<QRect> keyboard = keyboardRect(keyboardNotification);
    if (!keyboard)
        return;
    auto *controller = dynamic_cast<UIViewController *>(this);
    if (!controller)
        return;
    QWidget *view = controller->view();
    const double anchorBottom = UIViewExt::position(anchor, view).value_or(QPointF()).y() + anchor->height();
    scrollAmount = keyboard->height() - (view->height() - anchorBottom);
    if (*scrollAmount <= 0)
        return;
    UIScrollView *scroll = scrollView();
    if (!scroll)
        return;
    contentInsetsStore = scroll->contentInset();
    scrollIndicatorInsetsStore = scroll->scrollIndicatorInsets();
    const double amount = *scrollAmount;
    const int keyboardHeight = keyboard->height();
    UIViewAnimation::animate(animationDuration, [scroll, amount, keyboardHeight](UIAnimator &) {
        QMargins insets = scroll->contentInset();
        insets.setBottom(keyboardHeight);
        scroll->setContentInset(insets);
        scroll->setScrollIndicatorInsets(insets);
        scroll->setContentOffset(QPointF(scroll->contentOffset().x(), amount + scrollMargin));
    });
}

void KeyboardAdjustable::adjustToKeyboardHidden()
{
    if (!scrollAmount || *scrollAmount <= 0)
        return;
    UIScrollView *scroll = scrollView();
    if (!scroll)
        return;
    UIViewAnimation::animate(animationDuration, [scroll](UIAnimator &) {
        scroll->setContentInset(contentInsetsStore.value_or(QMargins()));
        scroll->setScrollIndicatorInsets(scrollIndicatorInsetsStore.value_or(QMargins()));
    });
}
