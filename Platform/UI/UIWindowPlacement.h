#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Placing the program's desktop windows beside each other: which windows are the program's, where a window of a
// size goes within an area, how much of other windows it covers, and where their controls are, which a window placed
// over them leaves clear.
namespace UIWindowPlacement {

// One of the program's windows on the desktop (a window or a dialog), not a menu, a tool tip or a pop-up.
bool isProgramWindow(const QWidget *window);

// A rectangle of `size` whose top left is as near `wanted` as keeping it within `area` allows.
QRect within(const QRect &area, const QPoint &wanted, const QSize &size);

// How much of `rects` `at` covers, in pixels.
qint64 covered(const QRect &at, const QList<QRect> &rects);

// A shown window as a window placed over it sees it, on the desktop.
struct Window {
    QRect frame;
    // Its title bar and the controls that show in it: buttons, tabs, fields and the like.
    QList<QRect> controls;
    // The part it says shows no control (the picture of a call), where a window over it lies best; empty when it
    // says none.
    QRect open;
};

// `window` as it stands. A desktop window of the program's own (UIWindow) that says which part of it shows no control
// has all the rest for controls, and one that says none is all controls; in any other window the controls are found.
Window windowOf(const QWidget *window);

} // namespace UIWindowPlacement
