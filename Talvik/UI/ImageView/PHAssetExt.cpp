/*
 * Maps a library item's media kind to the app's MediaType and composes a new file URL for a copy
 * of an item; localImageUrl copies no data itself.
 */
#include "Talvik/UI/ImageView/PHAssetExt.h"

#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/OwnedMediaFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace PHAssetExt {

std::optional<MediaType> getMediaType(const Platform::MediaAsset &asset)
{
    using Kind = MediaTypeExt::AssetMediaType;
    switch (asset.mediaType) {
    case Platform::MediaAsset::MediaType::image:
        return MediaTypeExt::fromPHAssetMediaType(Kind::image);
    case Platform::MediaAsset::MediaType::video:
        return MediaTypeExt::fromPHAssetMediaType(Kind::video);
    case Platform::MediaAsset::MediaType::audio:
        return MediaTypeExt::fromPHAssetMediaType(Kind::audio);
    // Leaves the switch for the shared return, where a value outside the listed kinds ends up too.
    case Platform::MediaAsset::MediaType::unknown:
        break;
    }
    return MediaTypeExt::fromPHAssetMediaType(Kind::unknown);
}

QUrl localImageUrl(const Platform::MediaAsset &asset)
{
    // Sixteen hex digits, the digest's first 8 bytes: the same for each copy of one item, so the
    // UUID below is what tells copies apart.
    const QByteArray hash =
        QCryptographicHash::hash(asset.localIdentifier.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString extension = Platform::OwnedMediaFiles::realExtension(asset.url.toLocalFile());
    // Id128 is 32 hex digits without braces or dashes, so the name has 16 + 1 + 32 = 49 characters
    // before the dot.
    const QString name = QString::fromLatin1(hash) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128)
                         + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    return QUrl::fromLocalFile(QDir(Platform::OwnedMediaFiles::folder()).filePath(name));
}

} // namespace PHAssetExt
