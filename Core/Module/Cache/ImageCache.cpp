#include "Core/Module/Cache/ImageCache.h"

#include "Platform/Foundation/FileLocations.h"

MemoryCache<CacheableImage> &ImageCache::shared()
{
    // Decoded pictures are large: besides the count, the cache holds at most 128 MiB of pixels.
    static MemoryCache<CacheableImage> cache(QString::fromLatin1(typeName),
                                             MemoryCache<CacheableImage>::defaultCountLimit, qint64(128) << 20,
                                             [](const CacheableImage &image) { return qint64(image.sizeInBytes()); });
    return cache;
}

QString ImageCache::cachesDirectory()
{
    return Platform::FileLocations::caches();
}
