#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/Identifiable.h"

// One stored media item of the backend, named by its media key.
struct Media : Identifiable<Media> {
    static constexpr const char *typeName = "Media";

    qint64 id = 0;
    QString key;
    std::optional<QString> source;
    MediaType type = MediaType::image;
    std::optional<float> duration;

    // The preview rendition of the item's kind; none for audio.
    std::optional<QString> sizeSpec() const;

    // The rendition's link with the stored session token in its query; none without a session.
    std::optional<QUrl> getPublicURL(const QString &sizeSpec) const;

    // Replies carry the key as "media_key"; the stored form as "key". A "mediaKey" of the wrong kind is ignored.
    static Media decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};
