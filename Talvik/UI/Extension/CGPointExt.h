#pragma once

#include <QPointF>
#include <QRectF>

// Points of the unit square used as gradient start and end points, x to the right and y downwards.
namespace CGPointExt {

inline constexpr QPointF top{0.5, 0};
inline constexpr QPointF topLeft{0, 0};
inline constexpr QPointF topRight{1, 0};
inline constexpr QPointF bottom{0.5, 1};
inline constexpr QPointF bottomLeft{0, 1};
inline constexpr QPointF bottomRight{1, 1};
inline constexpr QPointF left{0, 0.5};
inline constexpr QPointF right{1, 0.5};

// The point clamped into the rectangle.
inline QPointF clamped(double x, double y, const QRectF &inBounds)
{
    const double cx = x < inBounds.left() ? inBounds.left() : (x > inBounds.right() ? inBounds.right() : x);
    const double cy = y < inBounds.top() ? inBounds.top() : (y > inBounds.bottom() ? inBounds.bottom() : y);
    return {cx, cy};
}

} // namespace CGPointExt
