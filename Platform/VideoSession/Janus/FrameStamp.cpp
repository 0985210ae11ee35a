/*
 * Reads the monotonic clock as wrapping 32-bit milliseconds and paints such a value as a row of
 * blocks. write takes each block's level from bitAt and checks no bounds, so the caller must
 * ensure the picture is large enough.
 */
#include "Platform/VideoSession/Janus/FrameStamp.h"

#include <ctime>

namespace Platform::FrameStamp {

namespace {
bool bitAt(std::uint32_t value, int index)
{
    // The guard first, then the value from its highest bit.
    if (index < guardBits)
        return (guard >> (guardBits - 1 - index)) & 1u;
    // Index 4 gives bit 31 and index 35 gives bit 0.
    return (value >> (valueBits - 1 - (index - guardBits))) & 1u;
}
} // namespace

double nowExact()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Cut to 32 bits before the fraction is added, so the sum stays below 2^32 and nowMs can
    // convert it: 5 s and 1234567 ns give 5001.234567.
    const auto whole = std::uint32_t(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
    return double(whole) + double(now.tv_nsec % 1000000) / 1e6;
}

std::uint32_t nowMs()
{
    return std::uint32_t(nowExact());
}

void write(std::uint8_t *luma, int lumaStride, std::uint8_t *cb, std::uint8_t *cr, int chromaStride,
           std::uint32_t value)
{
    for (int index = 0; index < guardBits + valueBits; ++index) {
        const std::uint8_t level = bitAt(value, index) ? 235 : 16;
        const int x = left + index * block;
        for (int y = top; y < top + block; ++y)
            std::fill_n(luma + std::size_t(y) * std::size_t(lumaStride) + x, block, level);
        for (int y = top / 2; y < (top + block) / 2; ++y) {
            std::fill_n(cb + std::size_t(y) * std::size_t(chromaStride) + x / 2, block / 2, std::uint8_t(128));
            std::fill_n(cr + std::size_t(y) * std::size_t(chromaStride) + x / 2, block / 2, std::uint8_t(128));
        }
    }
}

} // namespace Platform::FrameStamp
