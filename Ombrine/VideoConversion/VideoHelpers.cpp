/*
 * Turns a video into a new MP4 file: convertToMP4 picks the preset and a random output name on the
 * caller's thread, then a background task runs the export and hands the session to the completion.
 */
#include "Ombrine/VideoConversion/VideoHelpers.h"

#include "Core/Extension/StringExt.h"
#include "Platform/Foundation/Dispatch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace VideoHelpers {

QString documentsPath()
{
    // The program's own folder: exports are never removed, so they stay out of the person's Documents.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Documents"));
}

void convertToMP4(const QUrl &url, std::optional<qint64> maxBytesBeforeCompression,
                  std::function<void(const std::shared_ptr<VideoExportSession> &)> completion)
{
    const QString source = url.toString(QUrl::FullyDecoded).remove(QStringLiteral("file://"));
    using Preset = VideoExportSession::Preset;
    Preset preset = Preset::passthrough;
    if (maxBytesBeforeCompression) {
        const QFileInfo file(source);
        // The limit itself already counts as too big: with a limit of 1000, a file of 999 bytes is
        // copied and one of 1000 is coded again.
        if (!file.exists() || file.size() >= *maxBytesBeforeCompression)
            preset = Preset::hd1280x720;
    }
    QDir().mkpath(documentsPath());
    const QUrl output = QUrl::fromLocalFile(
        QDir(documentsPath()).filePath(StringExt::random(std::nullopt, 64) + QStringLiteral(".mp4")));
    // Shared with the task below, which keeps the session alive until the completion has returned.
    auto session = std::make_shared<VideoExportSession>(source, preset, output);
    Platform::BackgroundDispatch::async([session, completion = std::move(completion)] {
        session->exportSynchronously();
        if (completion)
            completion(session);
    });
}

} // namespace VideoHelpers
