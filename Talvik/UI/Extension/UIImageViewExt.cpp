/*
 * Tints image views and turns them to an angle, with the degree version converting and handing
 * over to the radian one.
 */
#include "Talvik/UI/Extension/UIImageViewExt.h"

#include "Platform/UI/UIView.h"

#include <QtMath>

namespace UIImageViewExt {

QColor tint(const UIImageView *view)
{
    // A null view reads as an invalid QColor.
    return view ? view->tintColor() : QColor();
}

void setTint(UIImageView *view, const QColor &color)
{
    if (view)
        view->setTintColor(color);
}

void rotateBy(UIImageView *view, double radians, double withDuration)
{
    if (!view)
        return;
    UIViewAnimation::animate(
        withDuration, [view, radians](UIAnimator &animator) { animator.setProperty(view, "rotation", radians); });
}

void rotateByDegrees(UIImageView *view, double degrees, double withDuration)
{
    // 90 degrees becomes about 1.571 radians.
    rotateBy(view, degrees * M_PI / 180.0, withDuration);
}

} // namespace UIImageViewExt
