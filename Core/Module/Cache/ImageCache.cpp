#include "Core/Module/Cache/ImageCache.h"

#include "Platform/Foundation/FileLocations.h"

MemoryCache<CacheableImage> &ImageCache::shared()
{
    // Decoded pictures are large: besides the count, the cache holds at most 128 MiB of pixels. Workers may still
    // store into it while the program ends, so it is never destroyed.
    static auto *const cache = new MemoryCache<CacheableImage>(
        QString::fromLatin1(typeName), MemoryCache<CacheableImage>::defaultCountLimit, qint64(128) << 20,
        [](const CacheableImage &image) { return qint64(image.sizeInBytes()); });
    return *cache;
}

QString ImageCache::cachesDirectory()
{
    return Platform::FileLocations::caches();
}
