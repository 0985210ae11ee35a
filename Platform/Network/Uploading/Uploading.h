#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Uploads go through libcurl, which lives in a module of its own, loaded on the first upload: curl and the libraries
// it brings (some twenty-five) then cost nothing to a start that uploads nothing.
namespace Platform::Uploading {

// One upload: the body files one after the other, posted to the address with the header lines ("Name: value").
struct Request {
    QByteArray url;
    QList<QByteArray> headerLines;
    QList<QByteArray> bodyPaths;
    qint64 size = 0;
};

struct Outcome {
    bool answered = false;
    int statusCode = 0;
    QByteArray reply;
    QString error;
};

// Told the bytes sent so far and the whole, often; false stops the upload.
using Progress = std::function<bool(qint64 sent, qint64 total)>;

// What the module, a Qt plug-in, offers through its one object, which lives as long as the program.
class Uploader {
public:
    virtual ~Uploader() = default;
    // Runs on the calling thread, any thread, until the upload ends.
    virtual void perform(const Request &request, const Progress &progress, Outcome &outcome) = 0;
};

} // namespace Platform::Uploading

#define PLATFORM_UPLOADING_UPLOADER_IID "platform.Uploading.Uploader/1"
Q_DECLARE_INTERFACE(Platform::Uploading::Uploader, PLATFORM_UPLOADING_UPLOADER_IID)
