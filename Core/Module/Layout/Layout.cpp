#include "Core/Module/Layout/Layout.h"

#include "Core/Module/Layout/DropShadowable.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/UI/UILayer.h"

#include <QLayout>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace UIViewExt {

UIView *layoutGuide(UIView *view)
{
    return view;
}

void set(UIView *view, bool enabled, std::optional<double> withAlpha)
{
    setAlpha(view, withAlpha.value_or(enabled ? 1.0 : 0.3));
    // Without user interaction, clicks go through to what lies behind, as on the phone, and the controls inside are
    // out of the keyboard's reach too: no focus, no Space or Enter.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    view->setEnabled(enabled);
}

UIView *subview(UIView *view, int atDepth)
{
    if (atDepth == 0)
        return view;
    for (QObject *child : view->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            return subview(widget, atDepth - 1);
    return nullptr;
}

void roundCorners(UIView *view, std::optional<double> radius)
{
    UILayer *layer = UILayer::of(view);
    layer->setCornerRadius(radius.value_or(view->height() / 2.0));
    layer->setMasksToBounds(true);
}

double cornerRadius(const UIView *view)
{
    const UILayer *layer = UILayer::find(view);
    return layer ? layer->cornerRadius() : 0;
}

void layoutIfNeededAnimated(UIView *view, double withDuration)
{
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    std::vector<QRect> before;
    for (QWidget *child : children)
        before.push_back(child->geometry());
    if (view->layout())
        view->layout()->activate();
    std::vector<QRect> after;
    for (qsizetype i = 0; i < children.size(); ++i) {
        after.push_back(children[i]->geometry());
        children[i]->setGeometry(before[size_t(i)]);
    }
    UIViewAnimation::animate(withDuration, [children, after](UIAnimator &animator) {
        for (qsizetype i = 0; i < children.size(); ++i)
            animator.setFrame(children[i], after[size_t(i)]);
    });
}

void replaceInSuperview(UIView *view)
{
    if (!view->parentWidget())
        return;
    view->raise();
    // Re-polishing is what lets the views pick up a changed appearance.
    const auto widgets = view->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    view->style()->unpolish(view);
    view->style()->polish(view);
    view->update();
}

void fadeTo(UIView *view, double alpha, double delay, double duration, UIViewAnimationOptions options,
            std::function<void(bool)> completion)
{
    if (UIViewExt::alpha(view) == alpha)
        return;
    QPointer<QWidget> target(view);
    UIViewAnimation::animate(
        duration,
        [target, alpha](UIAnimator &animator) {
            if (target)
                animator.setAlpha(target, alpha);
        },
        std::move(completion), delay, options);
}

void dropShadow(UIView *view, double withHeight, float opacity)
{
    ::dropShadow(std::make_shared<ViewDropShadowable>(view), withHeight, opacity);
}

} // namespace UIViewExt

UILayer *ViewDropShadowable::layer() const
{
    return view ? UILayer::of(view) : nullptr;
}

void dropShadow(std::shared_ptr<const DropShadowable> shadowable, double withHeight, float opacity)
{
    MainQueue::async([shadowable = std::move(shadowable), withHeight, opacity]() {
        UILayer *layer = shadowable ? shadowable->layer() : nullptr;
        if (!layer)
            return;
        // A shadow falls outside the view, so the view stops clipping. The layer draws it around its own rounded
        // bounds, which follow the view's size.
        layer->setMasksToBounds(false);
        QColor black(Qt::black);
        black.setAlphaF(opacity);
        layer->setShadow(black, QPointF(0, withHeight), 6); // the phone's default shadow radius of 3 points
    });
}
