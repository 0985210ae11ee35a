#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class CacheableImage;

// What views that show picked photos and videos share: the first frame of a video, kept in the image cache under
// the item's local identifier (and, for a file, its size and time of change) so the gallery and the previews make it
// once.
class PHAssetLoadable {
public:
    virtual ~PHAssetLoadable() = default;

    static QString thumbnailCacheKey(const QString &identifier);

    // The cached frame for the identifier, else the first frame of the video (then cached); none without a video or
    // when no frame can be read (logged). Blocks the calling thread; call it on a worker.
    virtual std::shared_ptr<CacheableImage> getThumbnail(const std::optional<QUrl> &fromAsset,
                                                         const QString &identifier) const;
};
