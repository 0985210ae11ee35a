#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The core's way into the shared container of the app and the share program.
namespace FileManagerExt {

// The shared container folder.
QUrl containerURL();

// Copies a picked media file into the container under a new random name (".png" for an image type, ".mov" for a
// video type) and returns the copy's file URL text; none for any other type or when the copy fails.
std::optional<QString> saveFile(const QUrl &source, const QString &fileType);

} // namespace FileManagerExt
