#include "Platform/UI/UIGradientLayer.h"

#include "Platform/UI/UILayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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

void UIGradientLayer::paint(QPainter &painter) const
{
    if (hidden || alpha <= 0 || stops.isEmpty() || rect.isEmpty())
        return;
    const auto at = [this](const QPointF &unit) {
        return QPointF(rect.left() + unit.x() * rect.width(), rect.top() + unit.y() * rect.height());
    };
    QLinearGradient gradient(at(start), at(end));
    for (int i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() == 1 ? 0.0 : double(i) / double(stops.size() - 1), stops[i]);
    QPainterPath path;
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * alpha);
    painter.fillPath(path, gradient);
    painter.restore();
}
