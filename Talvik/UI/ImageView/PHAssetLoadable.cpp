#include "Talvik/UI/ImageView/PHAssetLoadable.h"

#include "Core/Log/Log.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Platform/Media/MediaAsset.h"

QString PHAssetLoadable::thumbnailCacheKey(const QString &identifier)
{
    return QStringLiteral("thumbnail__local_identifier__") + identifier;
}

std::shared_ptr<CacheableImage> PHAssetLoadable::getThumbnail(const std::optional<QUrl> &fromAsset,
                                                              const QString &identifier) const
{
    const QString key = thumbnailCacheKey(identifier);
    if (auto hit = ImageCache::get(key))
        return hit;
    if (!fromAsset)
        return nullptr;
    const auto frame = Platform::firstVideoFrame(*fromAsset);
    if (!frame) {
        Log::error(QStringLiteral("no first frame could be read from the video"));
        return nullptr;
    }
    auto image = std::make_shared<CacheableImage>(*frame);
    ImageCache::put(image, key);
    return image;
}
