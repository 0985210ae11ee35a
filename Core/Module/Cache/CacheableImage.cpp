/*
 * Converts an image to PNG bytes and back, giving none when either direction fails.
 */
#include "Core/Module/Cache/CacheableImage.h"

#include "Platform/Media/Image.h"

#include <QBuffer>

std::optional<QByteArray> CacheableImage::data() const
{
    if (isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

std::shared_ptr<CacheableImage> CacheableImage::fromData(const QByteArray &bytes)
{
    const auto image = Platform::Image::decode(bytes);
    if (!image)
        return nullptr;
    // `cached` is not part of the bytes, so it comes back false here.
    return std::make_shared<CacheableImage>(image->bitmap());
}
