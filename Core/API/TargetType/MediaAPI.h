#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

// The media family of the main backend: where the next upload goes.
class MediaAPI : public TessalyAPI {
public:
    enum class Case { uploadInitiate };

    static MediaAPI uploadInitiate() { return MediaAPI(Case::uploadInitiate); }

    Case value() const { return kind; }
    QString path() const override;
    Platform::Parameters parameters() const override { return {}; }
    APIContextPointer context() const override;

private:
    explicit MediaAPI(Case kind)
        : kind(kind)
    {
    }
    Case kind;
};

// The reply of `uploadInitiate`: the absolute location the multipart body is posted to.
struct MediaUploadInitiateResponse {
    QString location;

    static MediaUploadInitiateResponse decode(const Decoder &decoder)
    {
        return {decoder.container().decode<QString>(QStringLiteral("location"))};
    }
};

// Hands out the one process-wide provider of the media family.
class MediaAPIConsumer {
public:
    virtual ~MediaAPIConsumer() = default;
    virtual const APIProvider<MediaAPI> &mediaApiProvider() const;
};
