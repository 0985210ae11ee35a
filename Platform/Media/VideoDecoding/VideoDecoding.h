#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>

// The video reading on libavformat and libavcodec lives in a module of its own, loaded on the first read: the
// codec libraries it brings (some eighty) then cost nothing to a start that reads no video.
namespace Platform::VideoDecoding {

// When a read ends early: its time is up, or the flag says the application quits.
struct Limits {
    std::chrono::steady_clock::time_point until;
    const std::atomic<bool> *quitting = nullptr;
};

// What the module, a Qt plug-in, offers through its one object, which lives as long as the program. Each read takes
// the local file at the path only, on any thread, and says whether it could.
class Reader {
public:
    virtual ~Reader() = default;
    virtual bool firstFrame(const QString &path, const Limits &limits, QImage &frame) = 0;
    virtual bool duration(const QString &path, const Limits &limits, double &seconds) = 0;
};

} // namespace Platform::VideoDecoding

#define PLATFORM_VIDEO_DECODING_READER_IID "platform.VideoDecoding.Reader/1"
Q_DECLARE_INTERFACE(Platform::VideoDecoding::Reader, PLATFORM_VIDEO_DECODING_READER_IID)
