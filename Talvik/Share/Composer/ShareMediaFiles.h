#pragma once

#include <QUrl>

#include <optional>

// The app's own copies of shared media, in a folder of the shared container: the upload queue deletes a post's file
// when the post leaves it, and only ever deletes files from there, never a person's original.
namespace ShareMediaFiles {

QString folder();

// Copies the file under a new unique name with the extension of what the file holds (JPEG bytes end in .jpg,
// whatever the original was called); the copy's file URL, or none when the source cannot be read or written out.
// Blocks for the copy: call it on a worker.
std::optional<QUrl> copyIntoAppFolder(const QUrl &source);

} // namespace ShareMediaFiles
