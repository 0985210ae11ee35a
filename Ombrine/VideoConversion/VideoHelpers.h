#pragma once

#include "Ombrine/VideoConversion/VideoExportSession.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace VideoHelpers {

// Exports the video to a new MPEG-4 file in the program's documents folder: coded again at 1280x720 when a limit is
// given and the file reaches it (or its size cannot be read), its streams copied as they are otherwise. The export
// runs on a worker thread, where the completion receives the session once it has ended, done or failed.
void convertToMP4(const QUrl &url, std::optional<qint64> maxBytesBeforeCompression,
                  std::function<void(const std::shared_ptr<VideoExportSession> &)> completion);

// The folder the exports are written to.
QString documentsPath();

} // namespace VideoHelpers
