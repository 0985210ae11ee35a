/*
 * Gives a widget a background, gradient sublayers, a border, rounded clipping, opacity and a
 * shadow without subclassing it. The layer is a child object of the widget and filters its events:
 * on a paint it draws the background and sublayers, lets the widget paint itself, and draws the
 * border on top. Opacity and shadow go through the widget's graphics effect instead, and rounded
 * clipping through its mask, which is rebuilt on resize. Layers are obtained through of(), which
 * returns the one already there before making another.
 */
#include "Platform/UI/UILayer.h"

#include "Platform/UI/UIGradientLayer.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {

QPainterPath roundedPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    // Held to half the shorter side: a radius of 30 on 100 by 40 becomes 20, which makes a
    // capsule.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

// Opacity and an optional drop shadow in one effect: a widget holds a single graphics effect.
class UILayerEffect : public QGraphicsDropShadowEffect {
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;
    double opacity = 1;
    bool shadow = false;

protected:
    void draw(QPainter *painter) override
    {
        if (opacity <= 0)
            return;
        painter->save();
        // Multiplied into the painter's opacity, so one already in force still counts.
        painter->setOpacity(painter->opacity() * opacity);
        if (shadow) {
            QGraphicsDropShadowEffect::draw(painter);
        } else {
            // Drawn as one picture, so overlapping subviews do not show through each other.
            QPoint offset;
            const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
            // The picture and its offset are in device coordinates, so the painter's transform has
            // to go or it would apply twice; restore() brings it back.
            painter->setWorldTransform(QTransform());
            painter->drawPixmap(offset, pixmap);
        }
        painter->restore();
    }
};

UILayer::UILayer(QWidget *view)
    : QObject(view)
    , view(view)
{
    // The name is what find() looks for, so without it of() would add a second layer to the view.
    setObjectName(QStringLiteral("UILayer"));
    view->installEventFilter(this);
}

UILayer *UILayer::of(QWidget *view)
{
    if (auto *existing = const_cast<UILayer *>(find(view)))
        return existing;
    return new UILayer(view);
}

const UILayer *UILayer::find(const QWidget *view)
{
    // Direct children only, or the layer of a subview could be taken for this view's own.
    return view ? view->findChild<UILayer *>(QStringLiteral("UILayer"), Qt::FindDirectChildrenOnly) : nullptr;
}

void UILayer::setCornerRadius(double value)
{
    radius = std::max(0.0, value);
    // A sublayer that keeps to the bounds is the view's backdrop: it takes the view's shape too, so it never shows
    // past the rounded corners.
    for (const auto &layer : layers)
        if (layer->followsBounds())
            layer->setCornerRadius(radius);
    updateMask();
    view->update();
}

void UILayer::setMasksToBounds(bool value)
{
    masks = value;
    updateMask();
}

void UILayer::setBackgroundColor(const QColor &color)
{
    background = color;
    view->update();
}

void UILayer::setBorderWidth(double width)
{
    lineWidth = std::max(0.0, width);
    view->update();
}

void UILayer::setBorderColor(const QColor &color)
{
    lineColor = color;
    view->update();
}

void UILayer::setOpacity(double value)
{
    alpha = std::clamp(value, 0.0, 1.0);
    updateEffect();
}

void UILayer::setShadow(const QColor &color, const QPointF &offset, double blurRadius)
{
    shadowed = true;
    shadowColor = color;
    shadowOffset = offset;
    shadowBlur = blurRadius;
    updateEffect();
}

void UILayer::removeShadow()
{
    shadowed = false;
    updateEffect();
}

void UILayer::insertSublayer(std::shared_ptr<UIGradientLayer> layer, int index)
{
    if (!layer)
        return;
    // The layer leaves its former parent before it joins this one. The index is clamped
    // afterwards, as the list may have become shorter if that parent was this layer; with two
    // entries, an index of 9 appends.
    layer->removeFromSuperlayer();
    layer->parentLayer = this;
    index = std::clamp(index, 0, int(layers.size()));
    layers.insert(layers.begin() + index, std::move(layer));
    view->update();
}

void UILayer::removeSublayer(const UIGradientLayer *layer)
{
    const auto found =
        std::find_if(layers.begin(), layers.end(), [layer](const auto &entry) { return entry.get() == layer; });
    if (found == layers.end())
        return;
    (*found)->parentLayer = nullptr;
    // This may release the last reference, so the layer's parent is cleared beforehand.
    layers.erase(found);
    view->update();
}

void UILayer::setNeedsDisplay()
{
    view->update();
}

void UILayer::paintSublayers()
{
    QPainter painter(view);
    // Sublayers paint over the whole view, so with masking on they are held to its rounded shape.
    if (masks)
        painter.setClipPath(roundedPath(QRectF(view->rect()), radius));
    for (const auto &layer : layers)
        layer->paint(painter);
}

void UILayer::updateEffect()
{
    // An effect of another kind gives null here: it stays while there is nothing to apply, and is
    // replaced once there is.
    auto *effect = dynamic_cast<UILayerEffect *>(view->graphicsEffect());
    if (alpha >= 1 && !shadowed) {
        // Without anything to apply the view paints directly, which is cheaper.
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new UILayerEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->opacity = alpha;
    effect->shadow = shadowed;
    // Without a shadow the offset and blur go back to zero, so the effect's area does not reach
    // past the view for nothing.
    effect->setColor(shadowed ? shadowColor : QColor(Qt::transparent));
    effect->setOffset(shadowed ? shadowOffset : QPointF());
    effect->setBlurRadius(shadowed ? shadowBlur : 0);
    // The opacity and shadow fields are plain values that announce no change, so the redraw is
    // asked for here.
    effect->update();
}

void UILayer::updateMask()
{
    // Without rounding, clipping to the bounds is what a widget does anyway.
    if (!masks || radius <= 0 || view->rect().isEmpty()) {
        view->clearMask();
        return;
    }
    // A mask also cuts off child widgets and mouse input outside the shape, which a clip on one
    // painter would not.
    view->setMask(QRegion(roundedPath(QRectF(view->rect()), radius).toFillPolygon().toPolygon()));
}

void UILayer::paintBackground()
{
    // This painter ends with the method, before the view opens its own: a widget can have only one
    // active painter at a time.
    QPainter painter(view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(QRectF(view->rect()), radius), background);
}

void UILayer::paintBorder()
{
    QPainter painter(view);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies wholly inside the bounds, as the platform draws a layer's border.
    const double half = lineWidth / 2;
    QPen pen(lineColor, lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a border of 4 and a radius of 10 the line runs 2 inside the edge at a radius of 8, so
    // its outer side follows the view's own rounding.
    const QRectF stroke = QRectF(view->rect()).adjusted(half, half, -half, -half);
    painter.drawPath(roundedPath(stroke, std::max(0.0, radius - half)));
}

bool UILayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view)
        return QObject::eventFilter(watched, event);
    // The mask and the sublayers that follow the bounds depend on the size. The event then goes
    // on, so the view handles its resize as usual.
    if (event->type() == QEvent::Resize) {
        updateMask();
        for (const auto &layer : layers)
            if (layer->followsBounds())
                layer->setFrame(QRectF(view->rect()));
    } else if (event->type() == QEvent::Paint && (background.isValid() || lineWidth > 0 || !layers.empty())) {
        // The view paints between the background (with the sublayers on it) and the border.
        if (background.isValid() && background.alpha() > 0)
            paintBackground();
        if (!layers.empty())
            paintSublayers();
        // Calls the view's event() directly, because sending the event would bring it back through
        // this filter without end.
        watched->event(event);
        if (lineWidth > 0 && lineColor.alpha() > 0)
            paintBorder();
        // The view has already painted; passing the event on would paint it a second time, over
        // the border.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
