/*
 * Works out the range in which a view's centre can move.
 */
#include "Talvik/UI/Extension/CGRectExt.h"

#include "Platform/UI/UIScreen.h"

#include <QWidget>

namespace CGRectExt {

QRectF fromCenterOf(const QWidget *view, const std::optional<QRectF> &inBounds, double withPadding)
{
    const QRectF bounds = inBounds.value_or(QRectF(UIScreen::main().bounds()));
    const double w = view ? view->width() : 0;
    const double h = view ? view->height() : 0;
    const double x = w / 2 + withPadding;
    const double y = h / 2 + withPadding;
    // Bounds of 400 by 800, a 100 by 50 view and padding 10 give x 60, y 35, width 280 and height
    // 730.
    return QRectF(x, y, bounds.width() - 2 * x, bounds.height() - 2 * y);
}

} // namespace CGRectExt
