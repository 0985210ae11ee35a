#pragma once

#include "Platform/UI/UIImageView.h"

#include <QColor>

namespace UIImageViewExt {

// Draws the view's image as a template in the colour.
QColor tint(const UIImageView *view);
void setTint(UIImageView *view, const QColor &color);

// Turns the view to this angle (replacing any earlier rotation) over the duration; 0 applies it at once.
void rotateBy(UIImageView *view, double radians, double withDuration = 0);
void rotateByDegrees(UIImageView *view, double degrees, double withDuration = 0);

} // namespace UIImageViewExt
