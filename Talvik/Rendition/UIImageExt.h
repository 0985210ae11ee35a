#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CacheableImage;

namespace UIImageExt {

using ImageCompletion = std::function<void(std::shared_ptr<CacheableImage>)>;

// A rendition of a stored media item: from the image cache (`cached` true), else downloaded from the media rendition
// link, decoded on the image queue and cached (`cached` false). The completion runs once on the main queue, with
// null on any failure; only a missing rendition name or session token is logged.
void from(const std::optional<QString> &mediaKey, const std::optional<QString> &sizeSpec, ImageCompletion completion);

// "media_", the media key, "_" and the rendition name.
QString renditionCacheKey(const QString &mediaKey, const QString &sizeSpec);

} // namespace UIImageExt
