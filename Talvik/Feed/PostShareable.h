#pragma once

#include "Talvik/Model/Post.h"

#include <QImage>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Sharing a photo post outside the app. The desktop has no share sheet: the share button opens a menu with
// "Save to Pictures…", "Copy image" and "Open with…". Video and voice posts are not shared; the person is told so.
namespace PostShareable {

// The menu on the anchor, or the "unavailable" alert for a post that is not a photo.
void onTapShare(const Post &post, QWidget *anchor);

// The photo's rendition, from the image cache or downloaded into it, with a time-out; the completion runs on the
// main queue with the image, or none when the fetch failed or timed out. The link carries the session, so it is
// never logged.
void fetchImage(const Post &post, std::function<void(const std::optional<QImage> &)> completion,
                std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Writes the photo as JPEG into a new file with a unique name in the app's own temporary folder and hands it to
// the desktop's handler; the file is removed after `keep` or when the app quits, whichever comes first. The file's
// path, or none when it could not be written.
std::optional<QString> openWith(const QImage &image, std::chrono::milliseconds keep = std::chrono::minutes(10),
                                const std::function<bool(const QString &)> &open = {});

} // namespace PostShareable
