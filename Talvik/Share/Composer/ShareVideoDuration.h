#pragma once

#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// The length of a video file in seconds, read from its container by the multimedia backend on the main thread's
// event loop. The handler runs once, while `context` lives: with none when the file has no readable length.
namespace ShareVideoDuration {

void load(const QUrl &url, QObject *context, std::function<void(std::optional<double>)> handler);

} // namespace ShareVideoDuration
