#pragma once

#include "Core/Model/Enum/MediaType.h"
#include "Core/Module/File/File.h"

// The media file of one upload and its kind.
struct MediaUpload {
    File file;
    MediaType type;

    MediaUpload(const QUrl &url, MediaType type)
        : file(url)
        , type(type)
    {
    }
};
