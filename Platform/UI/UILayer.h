#pragma once

#include <QColor>
#include <QObject>

class QWidget;

// What the platform keeps on a view's layer: a corner radius, whether the view and its subviews are clipped to the
// rounded shape, a background colour filled inside that shape and a border stroked along it. The shapes follow the
// view's size. Background and border are painted around the view's own painting, beneath its subviews, so content
// that should not hide the border keeps the border width clear of the edges.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UILayer(QWidget *view);
    void updateMask();
    void paint(bool background);

    QWidget *view;
    double radius = 0;
    bool masks = false;
    QColor background;
    double lineWidth = 0;
    QColor lineColor = Qt::black;
};
