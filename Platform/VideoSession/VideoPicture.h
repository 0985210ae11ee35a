#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace Platform {

// A decoded picture as the video client keeps it, not yet in colours. A view turns it into colours where it paints
// it, straight into what it paints on, so that no converted copy is made first and copied again.
class VideoPicture {
public:
    virtual ~VideoPicture() = default;

    virtual QSize size() const = 0;
    // Writes `part` of the picture (cut to it) as opaque 32-bit xRGB, BGRA in memory: the part's top-left pixel at
    // `into`, its rows `bytesPerLine` apart. Nothing outside the cut part is written.
    virtual void writeColours(QRect part, std::uint8_t *into, qsizetype bytesPerLine) const = 0;

    // The whole picture in colours (QImage::Format_RGB32).
    QImage toImage() const
    {
        QImage image(size(), QImage::Format_RGB32);
        if (!image.isNull())
            writeColours(image.rect(), image.bits(), image.bytesPerLine());
        return image;
    }
};

} // namespace Platform
