#pragma once

#include "Core/Model/Enum/MediaType.h"

#include <QUrl>

#include <optional>

namespace Platform {
struct MediaAsset;
}

// What the screens ask of a library item.
namespace PHAssetExt {

// The item's kind; none for a file of no media kind.
std::optional<MediaType> getMediaType(const Platform::MediaAsset &asset);

// A new file in the program's own media folder for a copy of the item: named by a hash of the item's identifier (a
// path from outside) and a part of its own, so two copies of one item never share a file, with the extension of
// what the item holds.
QUrl localImageUrl(const Platform::MediaAsset &asset);

} // namespace PHAssetExt
