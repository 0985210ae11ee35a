#pragma once

#include "Core/Model/MediaUpload.h"
#include "Core/Module/File/File.h"
#include "Platform/Foundation/Result.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A plain form value: written as its text (a number in decimal, a Boolean as true or false); none is the empty text.
using MultipartValue = std::variant<std::monostate, QString, qint64, bool>;

struct MultipartRequestBodyPart {
    QString key;
    MultipartValue value;
    QString disposition = QStringLiteral("form-data");
};

struct MultipartRequestBodyPartMedia {
    QString key;
    std::optional<MediaUpload> value;
    QString disposition = QStringLiteral("form-data");
};

using MultipartRequestBodyPartable = std::variant<MultipartRequestBodyPart, MultipartRequestBodyPartMedia>;

// Why a body file could not be written whole.
struct MultipartError {
    QString message;
    QString localizedDescription() const { return message; }
};

// A multipart form body written part by part into a new shared file, so that large media never sits in memory.
class MultipartRequestBody {
public:
    using Entry = std::pair<QString, std::variant<MultipartValue, MediaUpload>>;

    // One part per entry, in the given order; a media part for a media upload, a plain part for anything else.
    explicit MultipartRequestBody(const std::vector<Entry> &dictionary);
    // With a fixed boundary, for bodies whose bytes must be known in advance.
    MultipartRequestBody(std::vector<MultipartRequestBodyPartable> parts, QString boundary);

    const QString &boundary() const { return boundaryText; }
    const std::vector<MultipartRequestBodyPartable> &parts() const { return partList; }

    // The value of the request's content-type header: the boundary in double quotes.
    QString contentType() const;

    // Writes the body into a new shared file. Every media file is streamed in chunks and its byte count checked
    // against the source: a read error or a short write fails the body and removes the file, so a truncated body
    // is never uploaded.
    Platform::Result<SharedFile, MultipartError> file() const;

private:
    QString boundaryText;
    std::vector<MultipartRequestBodyPartable> partList;
};
