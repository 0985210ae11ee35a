#include "Core/Module/Cache/ImageCache.h"

#include <QStandardPaths>

MemoryCache<CacheableImage> &ImageCache::shared()
{
    static const auto cache = ImageCache::cache();
    return *cache;
}

QString ImageCache::cachesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}
