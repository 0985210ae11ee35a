#pragma once

#include <QRectF>

#include <optional>

class QWidget;

namespace CGRectExt {

// The area, placed as if the bounds began at (0, 0), within which the view's centre may move while the whole view
// with the padding stays inside the bounds (the main screen's when none). A view that does not fit gives an empty
// area, never a negative size.
QRectF fromCenterOf(const QWidget *view, const std::optional<QRectF> &inBounds = std::nullopt, double withPadding = 0);

} // namespace CGRectExt
