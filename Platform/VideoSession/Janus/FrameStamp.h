#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

class QImage;

namespace Platform {

class VideoPicture;

// The generated picture's time stamp: the monotonic clock's milliseconds (modulo 2^32) as a row of black and white
// 16x16 blocks, aligned to the encoder's macroblocks so that it survives encoding, behind a fixed guard pattern so
// that a picture without one reads as none. The clock is the machine's, so sender and receiver on one machine
// compare it directly (glass-to-glass delay).
namespace FrameStamp {

constexpr int block = 16;
constexpr int guardBits = 4;
constexpr std::uint32_t guard = 0b1010; // the guard's bits, highest first
constexpr int valueBits = 32;
constexpr int left = 32;
constexpr int top = 304;          // below the picture's centre, clear of the overlaid texts at the top and bottom
constexpr int pictureWidth = 640; // the generated picture's, which carries the stamp

// Milliseconds of the monotonic clock, the one the stamp carries.
std::uint32_t nowMs();

// Writes the stamp into the luma and chroma planes of a planar 4:2:0 picture at least 608x320.
void write(std::uint8_t *luma, int lumaStride, std::uint8_t *cb, std::uint8_t *cr, int chromaStride,
           std::uint32_t value);

// The stamp of a decoded picture, also one scaled from the generated picture's size; none when it carries none.
std::optional<std::uint32_t> read(const QImage &picture);
std::optional<std::uint32_t> read(const VideoPicture &picture);

// Milliseconds from `stamp` to `now`, through the clock's wrap.
inline std::uint32_t age(std::uint32_t stamp, std::uint32_t now)
{
    return now - stamp;
}

// The same clock to the microsecond (its whole milliseconds modulo 2^32), and the age of a stamp at such a moment.
// The stamp holds whole milliseconds, cut down, so every age reads half a millisecond long on average, alike for
// every reader; read in whole milliseconds on this side too, delays of a few milliseconds are too coarse to compare.
double nowExact();
inline double exactAge(std::uint32_t stamp, double now)
{
    const auto whole = std::uint32_t(now);
    return double(age(stamp, whole)) + (now - double(whole));
}

} // namespace FrameStamp
} // namespace Platform
