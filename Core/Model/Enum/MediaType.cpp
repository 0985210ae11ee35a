/*
 * Translates a media kind into its raw name, MIME type and file extension, and reads it back from
 * a raw name, a MIME type, a system identifier or a photo library kind. The readers answer unknown
 * input with no value; only decode turns that into a failure.
 */
#include "Core/Model/Enum/MediaType.h"

QString rawValue(MediaType value)
{
    switch (value) {
    case MediaType::audio:
        return QStringLiteral("audio");
    case MediaType::image:
        return QStringLiteral("image");
    case MediaType::video:
        return QStringLiteral("video");
    }
    return {};
}

template <>
std::optional<MediaType> fromRawValue<MediaType>(const QString &text)
{
    for (const MediaType type : {MediaType::audio, MediaType::image, MediaType::video}) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

namespace MediaTypeExt {

// Each text must begin with the kind's raw value, because fromMime recognises a kind by that
// prefix: "video/mp4" starts with "video".
QString mime(MediaType type)
{
    switch (type) {
    case MediaType::audio:
        return QStringLiteral("audio/mp3");
    case MediaType::image:
        return QStringLiteral("image/jpeg");
    case MediaType::video:
        return QStringLiteral("video/mp4");
    }
    return {};
}

QString extension(MediaType type)
{
    switch (type) {
    case MediaType::audio:
        return QStringLiteral("mp3");
    case MediaType::image:
        return QStringLiteral("jpeg");
    case MediaType::video:
        return QStringLiteral("mp4");
    }
    return {};
}

std::optional<MediaType> fromMime(const QString &mime)
{
    for (const MediaType type : {MediaType::audio, MediaType::image, MediaType::video}) {
        // Only the start counts, so "video/quicktime" gives video, while "Video/mp4" and an empty
        // text match nothing.
        if (mime.startsWith(rawValue(type)))
            return type;
    }
    return std::nullopt;
}

std::optional<MediaType> fromKUTType(const std::optional<QString> &identifier)
{
    // An absent identifier becomes an empty text, which equals none of the three below.
    const QString text = identifier.value_or(QString());
    if (text == QLatin1String("public.mp3"))
        return MediaType::audio;
    if (text == QLatin1String("public.image"))
        return MediaType::image;
    if (text == QLatin1String("public.movie"))
        return MediaType::video;
    return std::nullopt;
}

std::optional<MediaType> fromPHAssetMediaType(AssetMediaType kind)
{
    switch (kind) {
    case AssetMediaType::image:
        return MediaType::image;
    case AssetMediaType::video:
        return MediaType::video;
    case AssetMediaType::audio:
        return MediaType::audio;
    // Named instead of covered by a default, so the compiler can still warn about an asset kind
    // added later.
    case AssetMediaType::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace MediaTypeExt

MediaType Coding<MediaType>::decode(const Decoder &decoder)
{
    const QString mime = Coding<QString>::decode(decoder);
    if (const auto type = MediaTypeExt::fromMime(mime))
        return *type;
    // No return follows, so this relies on fail not coming back.
    Decoder::fail(DecodingError::Kind::dataCorrupted, QStringLiteral("invalidMimeType"));
}
