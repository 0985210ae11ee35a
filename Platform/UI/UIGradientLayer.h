#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class QPainter;
class UILayer;

// A linear gradient drawn by a view's layer above its background and below the view's own painting, as the
// platform's gradient layers sit among a layer's sublayers. Its frame is in the view's coordinates and does not
// follow the view's size. Points are in the unit square of the frame, (0, 0) top left.
class UIGradientLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    UIGradientLayer() = default;

    QRectF frame() const { return rect; }
    void setFrame(const QRectF &frame);
    double opacity() const { return alpha; }
    void setOpacity(double opacity);
    double cornerRadius() const { return radius; }
    void setCornerRadius(double radius);
    QList<QColor> colors() const { return stops; }
    void setColors(const QList<QColor> &colors);
    QPointF startPoint() const { return start; }
    void setStartPoint(const QPointF &point);
    QPointF endPoint() const { return end; }
    void setEndPoint(const QPointF &point);
    bool isHidden() const { return hidden; }
    void setHidden(bool hidden);
    // Keeps the frame equal to the view's bounds as the view resizes.
    bool followsBounds() const { return follows; }
    void setFollowsBounds(bool value) { follows = value; }

    // The layer that draws this one; none once removed.
    UILayer *superlayer() const { return parentLayer; }
    void removeFromSuperlayer();

    void paint(QPainter &painter) const;

private:
    friend class UILayer;
    void setNeedsDisplay();
    void fill(QPainter &painter, const QRectF &area) const;

    // The gradient as last filled, in device pixels at its scale: a view above a video is painted again with every
    // picture, and the same gradient need not be worked out and filled each time.
    struct Drawn {
        QImage image;
        double scale = 0;
        QSizeF size;
        double radius = 0;
        QList<QColor> stops;
        QPointF start, end;
    };

    QRectF rect;
    double alpha = 1;
    double radius = 0;
    QList<QColor> stops;
    QPointF start{0.5, 0};
    QPointF end{0.5, 1};
    bool hidden = false;
    bool follows = false;
    QPointer<UILayer> parentLayer;
    mutable Drawn drawn;
};
