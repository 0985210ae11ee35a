#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Media.h"

// The reply to a multipart upload: the stored media. A `result` that is present and not 1000 fails it.
struct MediaUploadResponse {
    Media media;

    static MediaUploadResponse decode(const Decoder &decoder)
    {
        const auto c = decoder.container();
        if (const auto result = c.decodeIfPresent<qint64>(QStringLiteral("result")); result && *result != 1000)
            Decoder::fail(DecodingError::Kind::dataCorrupted,
                          QStringLiteral("The upload was refused with result %1.").arg(*result));
        return {c.decode<Media>(QStringLiteral("media"))};
    }
};
