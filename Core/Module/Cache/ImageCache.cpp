#include "Core/Module/Cache/ImageCache.h"

#include "Platform/Foundation/FileLocations.h"

MemoryCache<CacheableImage> &ImageCache::shared()
{
    static const auto cache = ImageCache::cache();
    return *cache;
}

QString ImageCache::cachesDirectory()
{
    return Platform::FileLocations::caches();
}
