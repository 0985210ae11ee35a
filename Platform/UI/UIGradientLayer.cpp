/*
 * Holds a gradient's description and paints it, either straight to the painter or through an image
 * kept from the last fill. The setters store a value and ask the parent layer to repaint; they
 * leave the image alone, because paint() compares it with the current values and fills it again
 * when they differ. Without a parent layer the setters just store.
 */
#include "Platform/UI/UIGradientLayer.h"

#include "Platform/UI/UILayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

void UIGradientLayer::setFrame(const QRectF &frame)
{
    rect = frame;
    setNeedsDisplay();
}

void UIGradientLayer::setOpacity(double value)
{
    alpha = std::clamp(value, 0.0, 1.0);
    setNeedsDisplay();
}

void UIGradientLayer::setCornerRadius(double value)
{
    radius = std::max(0.0, value);
    setNeedsDisplay();
}

void UIGradientLayer::setColors(const QList<QColor> &colors)
{
    stops = colors;
    setNeedsDisplay();
}

void UIGradientLayer::setStartPoint(const QPointF &point)
{
    start = point;
    setNeedsDisplay();
}

void UIGradientLayer::setEndPoint(const QPointF &point)
{
    end = point;
    setNeedsDisplay();
}

void UIGradientLayer::setHidden(bool value)
{
    hidden = value;
    setNeedsDisplay();
}

void UIGradientLayer::removeFromSuperlayer()
{
    if (parentLayer)
        parentLayer->removeSublayer(this);
    parentLayer = nullptr;
}

void UIGradientLayer::setNeedsDisplay()
{
    if (parentLayer)
        parentLayer->setNeedsDisplay();
}

void UIGradientLayer::fill(QPainter &painter, const QRectF &area) const
{
    const auto at = [&area, this](const QPointF &unit) {
        return QPointF(area.left() + unit.x() * area.width(), area.top() + unit.y() * area.height());
    };
    QLinearGradient gradient(at(start), at(end));
    // Colours are spread evenly: three fall at 0, 0.5 and 1. A single colour is placed at 0
    // because the division would be by zero.
    for (int i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() == 1 ? 0.0 : double(i) / double(stops.size() - 1), stops[i]);
    QPainterPath path;
    // Half the shorter side is the most a corner can take: a 40 by 20 area with radius 16 is drawn
    // with 10.
    const double r = std::min(radius, std::min(area.width(), area.height()) / 2);
    path.addRoundedRect(area, r, r);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, gradient);
}

void UIGradientLayer::paint(QPainter &painter) const
{
    if (hidden || alpha <= 0 || stops.isEmpty() || rect.isEmpty())
        return;
    painter.save();
    // Multiplied into the painter's own opacity and left out of the kept image, so a fade reuses
    // the same image.
    painter.setOpacity(painter.opacity() * alpha);
    // Kept as an image when the frame falls on whole device pixels without turning: drawn there, that image has the
    // very pixels the fill would have.
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const QPointF corner = device.map(rect.topLeft());
    const QSizeF pixels = rect.size() * scale;
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-6; };
    // Rotation, shear and unequal scales are ruled out first, since one scale must serve both
    // directions. At scale 1.5 a frame 100 by 40 covers 150 by 60 pixels and can be kept; a width
    // of 101 would need 151.5, so it is filled directly.
    if (device.type() <= QTransform::TxScale && scale > 0 && qFuzzyCompare(device.m22(), scale) && whole(corner.x())
        && whole(corner.y()) && whole(pixels.width()) && whole(pixels.height())) {
        // The frame's position is not compared: a gradient that only moves between whole pixels
        // keeps its image.
        if (drawn.image.isNull() || drawn.scale != scale || drawn.size != rect.size() || drawn.radius != radius
            || drawn.stops != stops || drawn.start != start || drawn.end != end) {
            QImage image(int(std::round(pixels.width())), int(std::round(pixels.height())),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // Set before painting starts, so the fill below works in the frame's units and still
            // covers every device pixel.
            image.setDevicePixelRatio(scale);
            QPainter into(&image);
            fill(into, QRectF(QPointF(0, 0), rect.size()));
            // The painter must finish with the image before it is copied into the kept record.
            into.end();
            drawn = Drawn{image, scale, rect.size(), radius, stops, start, end};
        }
        painter.drawImage(rect.topLeft(), drawn.image);
    } else {
        fill(painter, rect);
    }
    painter.restore();
}
