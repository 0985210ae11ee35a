#include "Talvik/Share/Composer/SharePostCellData.h"

#include <QMimeDatabase>

bool SharePostCellData::matches(const std::optional<SharePostCellData> &postData) const
{
    if (asset && postData && postData->asset && asset->localIdentifier == postData->asset->localIdentifier)
        return true;
    return uiPickerAsset && postData && postData->uiPickerAsset
           && uiPickerAsset->fileURL == postData->uiPickerAsset->fileURL;
}

namespace SharePostCellDataExt {

std::optional<MediaType> mediaType(const Platform::MediaAsset &asset)
{
    if (!asset.url.isLocalFile())
        return std::nullopt;
    const QString mime = QMimeDatabase().mimeTypeForFile(asset.url.toLocalFile()).name();
    return MediaTypeExt::fromMime(mime);
}

} // namespace SharePostCellDataExt
