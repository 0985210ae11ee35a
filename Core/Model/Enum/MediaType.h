#pragma once

#include <QString>

#include <optional>

// The kind of a stored media item. The backend carries it as a MIME type text; pending posts keep the raw value.
enum class MediaType { audio, image, video };

QString rawValue(MediaType value);
template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<MediaType> fromRawValue<MediaType>(const QString &text);

namespace MediaTypeExt {

QString mime(MediaType type);
QString extension(MediaType type);

// The first kind, in the order audio, image, video, whose name the text begins with (case-sensitive).
std::optional<MediaType> fromMime(const QString &mime);

// From a system type identifier: the MP3 audio, generic image and generic movie identifiers, compared whole.
std::optional<MediaType> fromKUTType(const std::optional<QString> &identifier);

// The photo library's asset kinds.
enum class AssetMediaType { unknown, image, video, audio };
std::optional<MediaType> fromPHAssetMediaType(AssetMediaType kind);

} // namespace MediaTypeExt

// Why a media type could not be read.
enum class MediaTypeDecodingError { invalidMimeType };

#include "Core/API/Coding/JSONCoding.h"

// Read from a MIME type text through `fromMime`; an unrecognised type is dataCorrupted ("invalidMimeType").
// Written as the kind's own MIME type, so image/png comes back as image/jpeg.
template <>
struct Coding<MediaType> {
    static MediaType decode(const Decoder &decoder);
    static void encode(MediaType value, Encoder &encoder) { encoder.setValue(MediaTypeExt::mime(value)); }
};
