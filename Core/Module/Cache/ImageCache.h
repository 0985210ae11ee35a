#pragma once

#include "Core/Module/Cache/Cacheable.h"
#include "Core/Module/Cache/CacheableImage.h"

// Media renditions ("media_" key "_" rendition) and gallery thumbnails, in memory and in the program's caches.
struct ImageCache : DiskCacheable<ImageCache, CacheableImage> {
    static constexpr const char *typeName = "ImageCache";

    static MemoryCache<CacheableImage> &shared();
    static QString cachesDirectory();
};
