#pragma once

#include <QRectF>

#include <optional>

class QWidget;

namespace CGRectExt {

// The area, placed as if the bounds began at (0, 0), within which the view's centre may move while the whole view
// with the padding stays inside the bounds (the main screen's when none). Nothing is clamped: a view that does not
// fit gives a negative width or height, which callers keeping a dragged view on screen must allow for.
QRectF fromCenterOf(const QWidget *view, const std::optional<QRectF> &inBounds = std::nullopt, double withPadding = 0);

} // namespace CGRectExt
