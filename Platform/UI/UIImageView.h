#pragma once

#include "Platform/UI/UIImage.h"

#include <QWidget>

// Shows an image scaled by its content mode.
class UIImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
public:
    enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

    explicit UIImageView(const UIImage &image = {}, QWidget *parent = nullptr);

    UIImage image() const { return shown; }
    void setImage(const UIImage &image);
    ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode mode);
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor &color);
    void setCornerRadius(double radius);
    // The view's transform, a rotation about its centre in radians (clockwise on screen).
    double rotation() const { return angle; }
    void setRotation(double radians);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UIImage shown;
    ContentMode mode = ContentMode::scaleToFill;
    QColor tint;
    double radius = 0;
    double angle = 0;
};
