#pragma once

#include "Talvik/Share/Composer/SharePostCellData.h"

#include <QList>

// What the composer's rows and tiles reach the composer through.
class ShareMediaViewable {
public:
    virtual ~ShareMediaViewable() = default;

    virtual QList<SharePostCellData> data() const = 0;
    virtual void setData(const QList<SharePostCellData> &data) = 0;
    // Opens the full-size pager on every item, at `position`.
    virtual void segueToPagingView(const std::optional<Platform::MediaAsset> &asset, int position,
                                   const std::optional<LocalMedia> &localMedia) = 0;
    // Records `caption` for every item that stands for `postData`.
    virtual void setCaptionForCell(const std::optional<SharePostCellData> &postData, const QString &caption) = 0;
};
