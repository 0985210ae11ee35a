#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QPixmap;

// An image: a picture, or a drawing (SVG) that renders sharply at any size. Named images come from the program's
// resources (":/images/<name>.svg" or ".png"), then from the desktop's icon theme.
class UIImage {
public:
    UIImage() = default;
    explicit UIImage(const QImage &image);
    explicit UIImage(const QIcon &icon, const QSize &size = QSize(24, 24));

    static UIImage named(const QString &name);

    bool isNull() const { return picture.isNull() && icon.isNull(); }
    // In points.
    QSize size() const;
    QPixmap pixmap(const QSize &size, double devicePixelRatio = 1.0) const;
    // Draws the image stretched into the rectangle, in points.
    void draw(QPainter &painter, const QRect &target, double devicePixelRatio) const;
    QIcon toIcon() const;
    QImage toImage() const { return picture; }
    // A template image drawn in one colour, as the platform tints symbols.
    UIImage withTintColor(const QColor &color) const;

private:
    QImage picture;
    QIcon icon;
    QSize iconSize;
    QColor tint;
};
