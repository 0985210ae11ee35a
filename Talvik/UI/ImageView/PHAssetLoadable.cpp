#include "Talvik/UI/ImageView/PHAssetLoadable.h"

#include "Core/Log/Log.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Platform/Media/MediaAsset.h"

#include <QDateTime>
#include <QFileInfo>

QString PHAssetLoadable::thumbnailCacheKey(const QString &identifier)
{
    QString key = QStringLiteral("thumbnail__local_identifier__") + identifier;
    // An item here is named by its file's path, which a new file can take over: the file's size and time of change
    // go into the key, so a video put in another's place is not shown with the other's frame.
    const QFileInfo file(identifier);
    if (file.isFile())
        key += QStringLiteral("\n%1\n%2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
    return key;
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
