#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
#include <optional>

// The image the caches hold. `cached` tells a view that the image came from the cache, so it shows without its
// appearance animation.
class CacheableImage : public QImage {
public:
    CacheableImage() = default;
    explicit CacheableImage(const QImage &image)
        : QImage(image)
    {
    }

    bool cached = false;

    // PNG bytes; none when the image cannot be encoded.
    std::optional<QByteArray> data() const;
    // None when the bytes are no image the platform reads.
    static std::shared_ptr<CacheableImage> fromData(const QByteArray &bytes);
};
