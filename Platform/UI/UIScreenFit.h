#pragma once

#include <QSize>

// Desktop windows that fit the desktop they open on.
namespace UIScreenFit {

// The smallest size at which the screens stay usable at the person's text size (320 by 480 points at the usual
// size, more for larger text): the screen's desktop window shrinks no further, unless the desktop itself is smaller.
QSize minimumSize();

// A desktop window's size made to fit the desktop's free area (without its panels, with room for the window's title
// bar), so that no part of it, the tab bar least of all, lies off the desktop.
QSize fittedToDesktop(const QSize &wanted);
// Before the screen's desktop window first shows: fits it to the desktop and sets its minimum size.
void fitToDesktop();

} // namespace UIScreenFit
