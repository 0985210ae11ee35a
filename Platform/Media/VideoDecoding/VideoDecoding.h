#pragma once

#include <QImage>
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

// The module's entry points, by these names; each reads the local file at the path only and says whether it could.
using FirstFrame = bool (*)(const QString &path, const Limits &limits, QImage &frame);
using Duration = bool (*)(const QString &path, const Limits &limits, double &seconds);
inline constexpr const char *firstFrameName = "talvikVideoFirstFrame";
inline constexpr const char *durationName = "talvikVideoDuration";

} // namespace Platform::VideoDecoding
