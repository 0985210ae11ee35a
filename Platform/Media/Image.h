#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

class QByteArray;
class QString;

namespace Platform {

// A decoded picture together with its scale (pixels per point), the stand-in for the phone platform's image object.
// An image may hold no bitmap at all; it then measures 0 x 0. Copies share the pixels.
class Image {
public:
    Image() = default;
    // The scale comes from the bitmap's device pixel ratio unless one is given.
    explicit Image(QImage bitmap);
    Image(QImage bitmap, qreal scale);

    // Absent when the bytes are no image format Qt can read. A photo comes out upright, as its orientation tag says.
    static std::optional<Image> decode(const QByteArray &data, qreal scale = 1.0);
    static std::optional<Image> fromFile(const QString &path, qreal scale = 1.0);

    bool hasBitmap() const { return !pixels.isNull(); }
    const QImage &bitmap() const { return pixels; }
    qreal scale() const { return pixels.isNull() ? 1.0 : pixels.devicePixelRatio(); }
    QSize pixelSize() const { return pixels.isNull() ? QSize(0, 0) : pixels.size(); }
    // Size in points: the pixel size divided by the scale.
    QSizeF size() const;

    // Draws the whole image stretched into a new opaque bitmap of the given pixel size at scale 1. Transparent parts
    // come out as if laid over black. Downscaling averages every source pixel that falls into a target pixel.
    // Absent when the size is empty or the image has no bitmap.
    std::optional<Image> drawnOpaque(QSize pixelSize) const;

    // The bitmap as 32-bit premultiplied alpha, red, green, blue values (0xAARRGGBB read as a number). Opaque
    // images come back in QImage::Format_RGB32, whose values have the same meaning with alpha 255.
    QImage premultipliedBitmap() const;

private:
    QImage pixels;
};

} // namespace Platform
