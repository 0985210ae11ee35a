/*
 * Plain constructors that store what they are given; neither checks that the file exists.
 */
#include "Core/Model/LocalMedia.h"

LocalMedia::LocalMedia(const QUrl &fileURL, MediaType type, bool shouldDelete)
    : fileURL(fileURL)
    , type(type)
    , shouldDelete(shouldDelete)
{
}

LocalPost::LocalPost(const LocalMedia &localMedia, const std::optional<QString> &comment)
    : localMedia(localMedia)
    , comment(comment)
{
}
