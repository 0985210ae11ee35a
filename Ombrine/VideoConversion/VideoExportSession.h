#pragma once

#include <QString>
#include <QUrl>

// One export of a video file into a new MPEG-4 file, on libavformat and libavcodec: the streams copied as they are
// (passthrough), or the picture coded again as H.264 within 1280x720 with the sound kept or coded as AAC.
class VideoExportSession {
public:
    enum class Preset { passthrough, hd1280x720 };
    enum class Status { waiting, exporting, completed, failed };

    VideoExportSession(QString sourcePath, Preset preset, QUrl outputURL);

    Preset preset() const { return chosenPreset; }
    Status status() const { return state; }
    // Why the export failed; empty otherwise.
    QString error() const { return failure; }
    QUrl outputURL() const { return output; }

    // Runs the whole export on the calling thread. A failed export leaves no output file.
    void exportSynchronously();

private:
    QString source;
    Preset chosenPreset;
    QUrl output;
    Status state = Status::waiting;
    QString failure;
};
