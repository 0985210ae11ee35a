/*
 * Puts a gradient layer behind a view's content in two steps: a request fixes the colours, points
 * and opacity at once, and a queued step builds the layer later. A request counter links the two,
 * so a queued step acts only if its number is still the latest. The finished layer is kept, and
 * while it is there further requests do nothing; removal drops it and makes room for a new one.
 */
#include "Talvik/UI/Gradient/BackgroundGradable.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIGradientLayer.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIView.h"

#include <QPointer>
#include <QWidget>

BackgroundGradable::~BackgroundGradable() = default;

void BackgroundGradable::gradient(const std::optional<QColor> &from, const std::optional<QPointF> &fromPoint,
                                  const std::optional<QColor> &to, const std::optional<QPointF> &toPoint,
                                  std::optional<float> opacity, bool animated)
{
    if (!from || !to || recorded)
        return;
    const QPointF start = fromPoint.value_or(QPointF(0, 0));
    const QPointF end = toPoint.value_or(QPointF(1, 1));
    const double alpha = opacity.value_or(0.3f);
    // Two requests in one turn get numbers 1 and 2; when the queued steps run, only number 2
    // matches the counter and builds a layer.
    const std::uint64_t request = ++requests;
    // The view is tracked apart from this object, since an implementer may name a widget other
    // than itself.
    QPointer<QWidget> view = gradableView();
    MainQueue::async(Platform::guarded(std::weak_ptr<int>(alive),
                                       [this, view, request, from = *from, to = *to, start, end, alpha, animated] {
                                           // Still wanted: the view lives, no newer request or removal came since, no gradient yet.
                                           if (!view || request != requests || recorded)
                                               return;
                                           auto layer = std::make_shared<UIGradientLayer>();
                                           layer->setFrame(QRectF(view->rect()));
                                           // A desktop view gets its size from its layout, often after this turn: the layer keeps to the bounds.
                                           layer->setFollowsBounds(true);
                                           // An animated layer starts invisible and fades in over
                                           // 0.3 seconds.
                                           layer->setOpacity(animated ? 0.0 : alpha);
                                           layer->setCornerRadius(UILayer::of(view)->cornerRadius());
                                           layer->setColors({from, to});
                                           layer->setStartPoint(start);
                                           layer->setEndPoint(end);
                                           // Index 0 puts the gradient beneath the layer's other
                                           // sublayers.
                                           UILayer::of(view)->insertSublayer(layer, 0);
                                           if (animated)
                                               UIViewAnimation::animate(0.3, [&layer, alpha](UIAnimator &animator) {
                                                   animator.setProperty(layer.get(), "opacity", alpha);
                                               });
                                           // Comes last because the animation closure refers to
                                           // the local pointer, which is empty after the move.
                                           recorded = std::move(layer);
                                       }));
}

void BackgroundGradable::removeGradient()
{
    // Raising the counter makes a queued step stale, so no gradient appears after its removal.
    ++requests;
    ++removals;
    if (recorded)
        recorded->removeFromSuperlayer();
    recorded.reset();
}
