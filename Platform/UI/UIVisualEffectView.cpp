/*
 * Keeps a blurred, tinted picture of the widgets beneath a view and paints it as the view's
 * background. Show, move and resize events ask for a new picture; requests merge into one queued
 * call, which renders the widgets below into a pixmap, blurs and veils it, then schedules a
 * repaint. A change beneath the view does not by itself refresh the picture.
 */
#include "Platform/UI/UIVisualEffectView.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

#include <vector>

namespace {

QColor veilOf(UIVisualEffectView::BlurStyle style)
{
    switch (style) {
    case UIVisualEffectView::BlurStyle::extraLight:
        return QColor(255, 255, 255, 230);
    case UIVisualEffectView::BlurStyle::light:
        return QColor(255, 255, 255, 190);
    case UIVisualEffectView::BlurStyle::dark:
        break;
    }
    return QColor(0, 0, 0, 150);
}

} // namespace

UIVisualEffectView::UIVisualEffectView(BlurStyle style, QWidget *parent)
    : QWidget(parent)
    , style(style)
    , content(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QPixmap UIVisualEffectView::blurred(const QPixmap &under, const QColor &veil)
{
    QGraphicsScene scene;
    // The scene takes over the item and the item its effect, so both go with the local scene.
    auto *item = new QGraphicsPixmapItem(under);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(20);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QPixmap result(under.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    scene.render(&painter, QRectF(), QRectF(0, 0, under.width(), under.height()));
    painter.fillRect(QRectF(0, 0, under.width(), under.height()), veil);
    return result;
}

void UIVisualEffectView::frostLater()
{
    // Taken once the current paint and layout are through: a picture of the window cannot be taken while it paints.
    if (frostQueued)
        return;
    frostQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { frost(); }, Qt::QueuedConnection);
}

void UIVisualEffectView::frost()
{
    // Cleared first, so that a move or resize from here on can queue another picture.
    frostQueued = false;
    QWidget *top = window();
    if (top == this || !isVisible() || size().isEmpty()) {
        frosted = QPixmap();
        update();
        return;
    }
    // What lies beneath, level by level from the window down to this view's parent: each level's own painting, then
    // those of its children stacked below the branch that holds this view. Views above it are left out.
    std::vector<QWidget *> branch;
    // Ends up outermost first and without the window: for window > A > this view it holds A, then
    // this view.
    for (QWidget *widget = this; widget != top; widget = widget->parentWidget())
        branch.insert(branch.begin(), widget);
    const QPoint origin = mapTo(top, QPoint(0, 0));
    const qreal ratio = devicePixelRatioF();
    QPixmap under(size() * ratio);
    under.setDevicePixelRatio(ratio);
    under.fill(Qt::transparent);
    QPainter painter(&under);
    const auto draw = [&](QWidget *widget, QWidget::RenderFlags flags) {
        // This view's corner in the widget's coordinates. With the view at (100, 50) and a widget
        // at (120, 60) in the window it is (-20, -10); the clipped source starts at (0, 0), so the
        // widget is painted at (20, 10) in the picture.
        const QPoint here = widget->mapFrom(top, origin);
        const QRect source = QRect(here, size()) & widget->rect();
        if (!source.isEmpty())
            widget->render(&painter, source.topLeft() - here, QRegion(source), flags);
    };
    QWidget *level = top;
    draw(top, QWidget::DrawWindowBackground);
    for (QWidget *next : branch) {
        // Qt keeps child widgets in stacking order, so those listed before `next` lie below it.
        for (QObject *object : level->children()) {
            if (object == next)
                break;
            auto *sibling = qobject_cast<QWidget *>(object);
            if (sibling && !sibling->isWindow() && sibling->isVisible())
                draw(sibling, QWidget::DrawChildren);
        }
        // Stops before drawing this view, or its previous frost would be blurred into the new one.
        if (next == this)
            break;
        draw(next, {});
        level = next;
    }
    painter.end();
    frosted = blurred(under, veilOf(style));
    update();
}

void UIVisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (frosted.isNull() || frosted.size() != size())
        painter.fillRect(rect(), veilOf(style));
    else
        painter.drawPixmap(rect(), frosted);
}

void UIVisualEffectView::resizeEvent(QResizeEvent *)
{
    content->setGeometry(rect());
    frostLater();
}

void UIVisualEffectView::moveEvent(QMoveEvent *)
{
    frostLater();
}

void UIVisualEffectView::showEvent(QShowEvent *)
{
    frostLater();
}
