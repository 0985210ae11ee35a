/*
 * Scrolls by moving one content widget inside the viewport, while the two scroll bars receive the
 * user's and the animations' movement. A bar counts from 0 at the inset's edge, so the offset is
 * the bar's value minus the left or top inset, and a negative offset shows the inset. Offsets set
 * by code, bar movements and range updates all end in applyOffset, which places the content and
 * then tells subclasses and listeners. While code sets the bars itself, `adjusting` keeps
 * scrollContentsBy from acting on half-set values.
 */
#include "Platform/UI/UIScrollView.h"

#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIView.h"

#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

UIScrollView::UIScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content = new QWidget(viewport());
    content->move(0, 0);
    viewport()->setAutoFillBackground(false);
    // The vertical bar lives in a container that Qt shows and hides with the bar's range.
    verticalScrollBar()->parentWidget()->installEventFilter(this);
}

// The events are watched, not consumed: they still go on to the base class.
bool UIScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar()->parentWidget()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        noteBarShownOrHidden();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void UIScrollView::noteBarShownOrHidden()
{
    // A person cannot make the bar come and go this often; only content that fits with the bar and overflows
    // without it does.
    constexpr int flipsThatOscillate = 8;
    constexpr std::chrono::milliseconds moment(250);
    const auto now = std::chrono::steady_clock::now();
    // The moment is counted from its first flip and does not slide. Flips 100 ms apart count 1, 2,
    // 3 and then start again at 1, so they never reach eight.
    if (barFlips == 0 || now - firstBarFlip > moment) {
        barFlips = 0;
        firstBarFlip = now;
    }
    // The increment stands first so that a flip counts even when the later conditions stop the
    // hold.
    if (++barFlips < flipsThatOscillate || barHeld || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
        return;
    barFlips = 0;
    barHeld = true;
    // Qualified because the member `size`, the content's size, hides the inherited function.
    barHeldFor = QWidget::size();
    // Not while Qt is still showing or hiding the bar: it would finish that after the policy changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A resize may have ended the hold between queueing and running.
            if (barHeld)
                setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        },
        Qt::QueuedConnection);
}

void UIScrollView::setContentSize(const QSize &contentSize)
{
    size = contentSize;
    updateScrollRange();
}

// The lower bound is the resting place at the inset's edge. Content 1000 high with a bottom inset
// of 50 in a view of 800 gives 250; content 300 high gives minus the top inset.
QPointF UIScrollView::maximumContentOffset() const
{
    const QSize visible = viewport()->size();
    return QPointF(qMax(-double(inset.left()), double(size.width() + inset.right() - visible.width())),
                   qMax(-double(inset.top()), double(size.height() + inset.bottom() - visible.height())));
}

void UIScrollView::setContentOffset(const QPointF &contentOffset, bool animated)
{
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        // The number tells scrolls apart: when an older animation finishes after a newer one
        // began, its completion leaves the newer target alone.
        const int scroll = ++scrolls;
        scrollTarget = contentOffset;
        UIViewAnimation::animate(
            0.3,
            [this, contentOffset](UIAnimator &animator) {
                animator.setProperty(verticalScrollBar(), "value", int(contentOffset.y() + inset.top()));
                animator.setProperty(horizontalScrollBar(), "value", int(contentOffset.x() + inset.left()));
            },
            [view = QPointer<UIScrollView>(this), scroll](bool) {
                if (view && view->scrolls == scroll)
                    view->scrollTarget.reset();
            });
        return;
    }
    offset = contentOffset;
    // Without the flag, setting the vertical bar would reread both bars and replace the new x
    // offset with the horizontal bar's old one before the next line uses it.
    adjusting = true;
    verticalScrollBar()->setValue(int(offset.y() + inset.top()));
    horizontalScrollBar()->setValue(int(offset.x() + inset.left()));
    adjusting = false;
    applyOffset();
}

// Does nothing unless an animated scroll is under way. The new target is kept within range: 500
// moved by 40 with a maximum of 520 becomes 520.
void UIScrollView::moveScrollTarget(double dy)
{
    if (!scrollTarget || dy == 0)
        return;
    const QPointF most = maximumContentOffset();
    const QPointF target(qBound(double(-inset.left()), scrollTarget->x(), most.x()),
                         qBound(double(-inset.top()), scrollTarget->y() + dy, most.y()));
    setContentOffset(target, true);
}

void UIScrollView::setContentInset(const QMargins &contentInset)
{
    const QMargins old = inset;
    // Saved first, because updateScrollRange rereads the offset against the new inset. When the
    // top inset grows from 0 to 60 at offset 100, the bar stays at 100 and the offset would read
    // 40; restoring 100 puts the bar at 160.
    const QPointF kept = offset;
    inset = contentInset;
    updateScrollRange();
    // Keep the content where it was on screen, as the platform does when only the insets change: the bars' values
    // count from the inset's edge, so they alone would move it by the change. Content resting at the top edge
    // follows that edge, so that a refresh control's room shows and goes with it.
    const QPointF most = maximumContentOffset();
    const double y = kept.y() <= -old.top() ? -inset.top() : qBound(double(-inset.top()), kept.y(), most.y());
    setContentOffset(QPointF(qBound(double(-inset.left()), kept.x(), most.x()), y));
}

void UIScrollView::updateScrollRange()
{
    const QSize visible = viewport()->size();
    adjusting = true;
    // Content 1000 high with insets 20 and 50 in a view of 800 gives a range of 0 to 270, which is
    // offsets -20 to 250.
    const int vMax = qMax(0, size.height() + inset.top() + inset.bottom() - visible.height());
    const int hMax = qMax(0, size.width() + inset.left() + inset.right() - visible.width());
    verticalScrollBar()->setRange(0, vMax);
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, hMax);
    horizontalScrollBar()->setPageStep(visible.width());
    adjusting = false;
    // Read back from the bars, since a smaller range may have pulled their values in.
    offset = QPointF(horizontalScrollBar()->value() - inset.left(), verticalScrollBar()->value() - inset.top());
    // Short content is stretched to fill the visible area within the insets.
    content->resize(qMax(size.width(), visible.width() - inset.left() - inset.right()),
                    qMax(size.height(), visible.height() - inset.top() - inset.bottom()));
    applyOffset();
}

// The content moves and cells are laid out before the delegate and the signal's listeners hear of
// it, so they find the new layout. Range updates come here too, so a notice can arrive without any
// movement.
void UIScrollView::applyOffset()
{
    content->move(int(-offset.x()), int(-offset.y()));
    layoutVisibleContent();
    if (scrollDelegate)
        scrollDelegate->scrollViewDidScroll(*this);
    emit didScroll();
}

void UIScrollView::scrollContentsBy(int, int)
{
    if (adjusting)
        return;
    offset = QPointF(horizontalScrollBar()->value() - inset.left(), verticalScrollBar()->value() - inset.top());
    applyOffset();
}

void UIScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bar taking or freeing its room also brings a resize of the viewport here. Comparing the
    // view's outer size keeps that from ending the hold.
    if (barHeld && QWidget::size() != barHeldFor) {
        barHeld = false;
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (refresh)
        refresh->setGeometry(0, 0, viewport()->width(), UIRefreshControl::barHeight);
    updateScrollRange();
}

// The view takes ownership: a replaced control is deleted later, and null just removes the current
// one. Setting the same control again must return early, or it would be deleted.
void UIScrollView::setRefreshControl(UIRefreshControl *control)
{
    if (refresh == control)
        return;
    if (refresh)
        refresh->deleteLater();
    refresh = control;
    if (!refresh)
        return;
    refresh->setParent(viewport());
    refresh->setGeometry(0, 0, viewport()->width(), UIRefreshControl::barHeight);
    refresh->attach(this);
}

void UIScrollView::wheelEvent(QWheelEvent *event)
{
    if (!scrollEnabled) {
        // An ignored event passes to the parent widget, so an enclosing view can scroll.
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier && scrollDelegate && scrollDelegate->viewForZooming(*this)) {
        setZoomScale(zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    // Pulling down past the top (wheel up while already at the top) starts the refresh control.
    if (refresh && !refresh->isRefreshing() && event->angleDelta().y() > 0
        && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        pullDistance += event->angleDelta().y();
        if (pullDistance >= UIRefreshControl::pullThreshold) {
            pullDistance = 0;
            refresh->userPulled();
        }
        event->accept();
        return;
    }
    // Any wheel event that is not a pull starts the distance over, so a pull has to be
    // uninterrupted.
    pullDistance = 0;
    QAbstractScrollArea::wheelEvent(event);
}

bool UIScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a relative change: 0.1 at scale 2 asks for 2.2.
            setZoomScale(zoom * (1.0 + gesture->value()));
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void UIScrollView::setZoomScale(double scale, bool)
{
    QWidget *target = scrollDelegate ? scrollDelegate->viewForZooming(*this) : nullptr;
    scale = qBound(minZoom, scale, maxZoom);
    if (!target) {
        zoom = scale;
        return;
    }
    // The size at scale 1 is kept and later scales are computed from it, so rounding does not
    // build up. A target of 200 by 100 goes to 300 by 150 at 1.5 and to 400 by 200 at 2.
    if (zoomBase.isEmpty() || zoom == 1.0)
        zoomBase = target->size() / zoom;
    zoom = scale;
    const QSize zoomed = zoomBase * zoom;
    target->resize(zoomed);
    setContentSize(zoomed);
    scrollDelegate->scrollViewDidZoom(*this);
}
