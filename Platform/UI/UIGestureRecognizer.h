/*
 * Declares a base that holds the view, state, location and action, and two recognizers that fill
 * them in from mouse events. An action receives the base type, so one that needs the translation
 * has to reach the pan recognizer itself. The state stays at the last one fired; it does not
 * return to possible between gestures.
 */
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QWidget;

// Gestures on a view from the mouse: taps (single or double) and pans (a drag with the left button).
class UIGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { possible, began, changed, ended, cancelled, recognized };

    // The recognizer belongs to the view from then on.
    void attach(QWidget *view);
    QWidget *view() const { return target; }
    State state() const { return current; }
    QPointF location() const { return point; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    void setAction(std::function<void(UIGestureRecognizer &)> action) { handler = std::move(action); }

protected:
    explicit UIGestureRecognizer(std::function<void(UIGestureRecognizer &)> action);
    void fire(State state, const QPointF &location);

    // Becomes null when the view is destroyed, so view() does not dangle.
    QPointer<QWidget> target;
    State current = State::possible;
    QPointF point;
    bool enabled = true;

private:
    std::function<void(UIGestureRecognizer &)> handler;
};

class UITapGestureRecognizer : public UIGestureRecognizer {
    Q_OBJECT
public:
    explicit UITapGestureRecognizer(std::function<void(UIGestureRecognizer &)> action = {}, int taps = 1);
    int numberOfTapsRequired() const { return taps; }
    void setNumberOfTapsRequired(int count) { taps = count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int taps = 1;
    QPointF pressedAt;
};

// Reports began, then changed for each further move, then ended; a press released before the drag
// distance reports nothing.
class UIPanGestureRecognizer : public UIGestureRecognizer {
    Q_OBJECT
public:
    explicit UIPanGestureRecognizer(std::function<void(UIGestureRecognizer &)> action = {});
    // Since the pan began, in the view's coordinates.
    QPointF translation() const { return point - start; }
    // Moves the start, not the point: with the point at (50, 20), a translation of (0, 0) puts the
    // start at (50, 20), and later moves count from there.
    void setTranslation(const QPointF &translation) { start = point - translation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF start;
    bool pressed = false;
    bool panning = false;
};
