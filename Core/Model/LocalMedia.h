#pragma once

#include "Core/Model/Enum/MediaType.h"

#include <QString>
#include <QUrl>

#include <optional>

// A media file on this machine that is not yet on the server, with its kind. It names the file and does not own
// it: the builder makes the file first, and only the upload queue ever deletes it.
struct LocalMedia {
    QUrl fileURL;
    MediaType type;
    // True only for a movie the app exported itself; it travels with the value and nothing acts on it.
    bool shouldDelete = false;

    LocalMedia(const QUrl &fileURL, MediaType type, bool shouldDelete = false);
};

// One post waiting to be handed to the upload pipeline: its file and its caption, if any.
struct LocalPost {
    LocalMedia localMedia;
    std::optional<QString> comment;

    LocalPost(const LocalMedia &localMedia, const std::optional<QString> &comment);
};
