/*
 * Watches a view's mouse events through an event filter and turns them into taps and pans. Each
 * subclass keeps what it needs from the press, compares later positions with it, and calls fire(),
 * which stores the state and location before running the action, so the action can read both from
 * the recognizer. A filter that returns true keeps the event from the view; one that returns false
 * lets it through.
 */
#include "Platform/UI/UIGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

UIGestureRecognizer::UIGestureRecognizer(std::function<void(UIGestureRecognizer &)> action)
    : handler(std::move(action))
{
}

void UIGestureRecognizer::attach(QWidget *view)
{
    // A recognizer moved to another view must leave the first one's filters. After attach(nullptr)
    // it has no parent either, so the caller owns it.
    if (target)
        target->removeEventFilter(this);
    target = view;
    setParent(view);
    if (view)
        view->installEventFilter(this);
}

void UIGestureRecognizer::fire(State state, const QPointF &location)
{
    current = state;
    point = location;
    if (handler)
        handler(*this);
}

UITapGestureRecognizer::UITapGestureRecognizer(std::function<void(UIGestureRecognizer &)> action, int taps)
    : UIGestureRecognizer(std::move(action))
    , taps(taps)
{
}

bool UITapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != target || !enabled)
        return false;
    // Only mouse events are read as such; the view sees every other kind too.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Kept for any button, and passed on, so the view still handles its own presses.
        pressedAt = mouse->position();
        return false;
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so a double tap is recognized before
        // the second release.
        if (taps == 2 && mouse->button() == Qt::LeftButton) {
            fire(State::recognized, mouse->position());
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // Horizontal and vertical travel are added: with a drag distance of 10, a release (6, 3)
        // away counts 9 and is a tap, while (6, 4) counts 10 and is not.
        if (taps == 1 && mouse->button() == Qt::LeftButton
            && (mouse->position() - pressedAt).manhattanLength() < QApplication::startDragDistance())
            fire(State::recognized, mouse->position());
        return false;
    default:
        return false;
    }
}

UIPanGestureRecognizer::UIPanGestureRecognizer(std::function<void(UIGestureRecognizer &)> action)
    : UIGestureRecognizer(std::move(action))
{
}

bool UIPanGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != target || !enabled)
        return false;
    // Only mouse events are read as such; the view sees every other kind too.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            pressed = true;
            start = mouse->position();
            // Makes translation() zero until the pan begins, instead of measuring from the last
            // gesture's point.
            point = start;
        }
        return false;
    case QEvent::MouseMove:
        if (!pressed)
            return false;
        // Reaching the drag distance begins the pan, and this first move is reported as began
        // alone; changed starts with the next one.
        if (!panning && (mouse->position() - start).manhattanLength() >= QApplication::startDragDistance()) {
            panning = true;
            fire(State::began, mouse->position());
            return true;
        }
        if (panning) {
            fire(State::changed, mouse->position());
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (!pressed)
            return false;
        pressed = false;
        if (panning) {
            // Cleared before the action runs, so the recognizer is ready for a new press whatever
            // the action does.
            panning = false;
            fire(State::ended, mouse->position());
            return true;
        }
        return false;
    default:
        return false;
    }
}
