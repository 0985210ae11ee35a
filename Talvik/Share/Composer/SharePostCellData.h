#pragma once

#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/LocalMedia.h"
#include "Platform/Media/MediaAsset.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// One item of the share composer: a photo or video of the person's library, or a capture already written to a
// file, with its caption.
struct SharePostCellData {
    std::optional<Platform::MediaAsset> asset;
    std::optional<LocalMedia> uiPickerAsset;
    std::optional<QString> caption;

    SharePostCellData(std::optional<Platform::MediaAsset> asset = std::nullopt,
                      std::optional<QString> caption = std::nullopt,
                      std::optional<LocalMedia> pickerAsset = std::nullopt)
        : asset(std::move(asset))
        , uiPickerAsset(std::move(pickerAsset))
        , caption(std::move(caption))
    {
    }

    // Whether this item stands for `postData`: the same library item, else the same captured file. An absent
    // item, or one with neither, never matches.
    bool matches(const std::optional<SharePostCellData> &postData) const;
};

namespace SharePostCellDataExt {

// The length of a video in seconds, read on a worker; the handler runs on the main queue while `context` lives,
// with none when the length cannot be read.
void loadVideoDuration(const QUrl &url, QObject *context, std::function<void(std::optional<double>)> handler);

} // namespace SharePostCellDataExt
