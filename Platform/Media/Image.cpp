/*
 * Decodes pictures upright, measures them in points and converts them to 32-bit pixel layouts. The
 * scale has no field of its own: it lives in the bitmap as its device pixel ratio, which the
 * constructors set or keep. Failed decoding and drawing give an empty optional, not an image
 * without a bitmap.
 */
#include "Platform/Media/Image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QString>

namespace Platform {

namespace {

// Cameras store a photo as the sensor saw it and say in a tag how it is to be shown; it is turned upright here, once.
QImage readUpright(QImageReader &reader)
{
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

Image::Image(QImage bitmap)
    : pixels(std::move(bitmap))
{
}

Image::Image(QImage bitmap, qreal scale)
    : pixels(std::move(bitmap))
{
    // A scale of zero or less is ignored, which keeps size() from dividing by it.
    if (!pixels.isNull() && scale > 0)
        pixels.setDevicePixelRatio(scale);
}

std::optional<Image> Image::decode(const QByteArray &data, qreal scale)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    QImage decoded = readUpright(reader);
    if (decoded.isNull())
        return std::nullopt;
    return Image(std::move(decoded), scale);
}

std::optional<Image> Image::fromFile(const QString &path, qreal scale)
{
    QImageReader reader(path);
    QImage decoded = readUpright(reader);
    if (decoded.isNull())
        return std::nullopt;
    return Image(std::move(decoded), scale);
}

QSizeF Image::size() const
{
    if (pixels.isNull())
        return QSizeF(0, 0);
    // 300 pixels at scale 2 measure 150 points.
    const qreal s = scale();
    return QSizeF(pixels.width() / s, pixels.height() / s);
}

std::optional<Image> Image::drawnOpaque(QSize pixelSize) const
{
    if (pixels.isNull() || pixelSize.isEmpty())
        return std::nullopt;

    // Setting the ratio detaches this copy, so the image itself keeps its scale. At ratio 2 the
    // painter below would draw it at half size.
    QImage source = pixels;
    source.setDevicePixelRatio(1.0);
    if (source.size() != pixelSize) {
        // QImage's smooth scaling averages whole areas when shrinking; a painter only samples four pixels.
        source = source.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (source.isNull())
            return std::nullopt;
    }
    if (!source.hasAlphaChannel()) {
        QImage opaque = source.convertToFormat(QImage::Format_RGB32);
        if (opaque.isNull())
            return std::nullopt;
        opaque.setDevicePixelRatio(1.0);
        return Image(std::move(opaque), 1.0);
    }

    QImage canvas(pixelSize, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels, and half-transparent white over this black ends up
    // mid grey.
    canvas.fill(Qt::black);
    {
        // The scope ends the painter before the canvas is moved out.
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), source);
    }
    return Image(std::move(canvas), 1.0);
}

QImage Image::premultipliedBitmap() const
{
    if (pixels.isNull())
        return {};
    switch (pixels.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Already in a wanted layout, so the pixels are shared, not converted.
        return pixels;
    default:
        break;
    }
    return pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

} // namespace Platform
