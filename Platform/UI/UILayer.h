#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

#include <memory>
#include <vector>

class QWidget;
class UIGradientLayer;
class UILayerEffect;

// What the platform keeps on a view's layer: a corner radius, whether the view and its subviews are clipped to the
// rounded shape, a background colour filled inside that shape, a border stroked along it, the opacity (the view's
// alpha) and a drop shadow. The shapes follow the view's size. Background and border are painted around the view's
// own painting, beneath its subviews, so content that should not hide the border keeps the border width clear of
// the edges. Opacity and shadow share the view's one graphics effect, so setting one keeps the other.
class UILayer : public QObject {
    Q_OBJECT
public:
    // The view's layer, made on first use; it lives as long as the view.
    static UILayer *of(QWidget *view);
    // The view's layer if anything was ever set on it, without making one.
    static const UILayer *find(const QWidget *view);

    double cornerRadius() const { return radius; }
    void setCornerRadius(double value);
    bool masksToBounds() const { return masks; }
    void setMasksToBounds(bool value);
    // Invalid when the layer draws no background.
    QColor backgroundColor() const { return background; }
    void setBackgroundColor(const QColor &color);
    double borderWidth() const { return lineWidth; }
    void setBorderWidth(double width);
    // Black until set, as on the platform.
    QColor borderColor() const { return lineColor; }
    void setBorderColor(const QColor &color);

    double opacity() const { return alpha; }
    void setOpacity(double value);
    bool hasShadow() const { return shadowed; }
    // A shadow falls outside the view: a view that clips to its bounds shows none, so set masksToBounds off.
    void setShadow(const QColor &color, const QPointF &offset, double blurRadius);
    void removeShadow();

    // Layers drawn above the background and below the view's own painting, the first lowest. The layer keeps them
    // until they are removed.
    void insertSublayer(std::shared_ptr<UIGradientLayer> layer, int index);
    const std::vector<std::shared_ptr<UIGradientLayer>> &sublayers() const { return layers; }
    void removeSublayer(const UIGradientLayer *layer);
    void setNeedsDisplay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UILayer(QWidget *view);
    void updateMask();
    void paintBackground();
    void paintBorder();
    void paintSublayers();
    void updateEffect();

    QWidget *view;
    double radius = 0;
    bool masks = false;
    QColor background;
    double lineWidth = 0;
    QColor lineColor = Qt::black;
    double alpha = 1;
    bool shadowed = false;
    QColor shadowColor;
    QPointF shadowOffset;
    double shadowBlur = 0;
    std::vector<std::shared_ptr<UIGradientLayer>> layers;
};
