/*
 * Picks the preview rendition of a media item, builds its download link, and moves the item to and
 * from JSON. The key that decode settles on is the one getPublicURL puts in the link and encode
 * writes back. The link also depends on the current user context, so the same item can give a link
 * at one time and none at another.
 */
#include "Core/Model/Media.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/QueryString.h"
#include "Shared/EnvConfig.h"

std::optional<QString> Media::sizeSpec() const
{
    switch (type) {
    case MediaType::image:
        return QStringLiteral("720w.jpg");
    case MediaType::video:
        return QStringLiteral("vframe1_256s.jpg");
    // Audio leaves the switch and ends at the empty result below.
    case MediaType::audio:
        break;
    }
    return std::nullopt;
}

std::optional<QUrl> Media::getPublicURL(const QString &sizeSpec) const
{
    const auto context = APIUserContext::current();
    if (!context)
        return std::nullopt;
    const QString query = DictionaryExt::buildRfc3986QueryString({{QStringLiteral("session"), context->token()},
                                                                  {QStringLiteral("media_key"), key},
                                                                  {QStringLiteral("size"), sizeSpec}});
    // The query is already percent-encoded, so strict parsing takes it as it stands; a malformed
    // address gives no link instead of a silently corrected one.
    const QUrl url(EnvConfig::baseUrlTessaly() + QStringLiteral("/media/download_redirect?") + query, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Media Media::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Media media;
    media.id = c.decode<qint64>(QStringLiteral("id"));
    std::optional<QString> mediaKey;
    try {
        mediaKey = c.decodeIfPresent<QString>(QStringLiteral("mediaKey"));
    } catch (const DecodingError &) {
        mediaKey.reset();
    }
    // "mediaKey" wins when both are there; without a readable one, "key" is required and its
    // absence fails the decoding.
    media.key = mediaKey ? *mediaKey : c.decode<QString>(QStringLiteral("key"));
    media.source = c.decodeIfPresent<QString>(QStringLiteral("source"));
    media.type = c.decode<MediaType>(QStringLiteral("type"));
    media.duration = c.decodeIfPresent<float>(QStringLiteral("duration"));
    return media;
}

void Media::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("id"), id);
    c.encode(QStringLiteral("key"), key);
    c.encodeIfPresent(QStringLiteral("source"), source);
    c.encode(QStringLiteral("type"), type);
    c.encodeIfPresent(QStringLiteral("duration"), duration);
}
