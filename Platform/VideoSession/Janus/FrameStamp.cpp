#include "Platform/VideoSession/Janus/FrameStamp.h"

#include <ctime>

namespace Platform::FrameStamp {

namespace {
constexpr std::uint32_t guard = 0b1010;

bool bitAt(std::uint32_t value, int index)
{
    // The guard first, then the value from its highest bit.
    if (index < guardBits)
        return (guard >> (guardBits - 1 - index)) & 1u;
    return (value >> (valueBits - 1 - (index - guardBits))) & 1u;
}
} // namespace

std::uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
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

std::optional<std::uint32_t> read(const QImage &picture)
{
    if (picture.width() < left + (guardBits + valueBits) * block || picture.height() < top + block)
        return std::nullopt;
    std::uint32_t guardSeen = 0;
    std::uint32_t value = 0;
    for (int index = 0; index < guardBits + valueBits; ++index) {
        // The mean grey of the block's middle 8x8, so that the encoder's ringing at its edges does not count.
        int sum = 0;
        const int x0 = left + index * block + block / 4;
        for (int y = top + block / 4; y < top + block * 3 / 4; ++y)
            for (int x = x0; x < x0 + block / 2; ++x)
                sum += qGray(picture.pixel(x, y));
        const bool bit = sum / (block * block / 4) > 128;
        if (index < guardBits)
            guardSeen = (guardSeen << 1) | (bit ? 1u : 0u);
        else
            value = (value << 1) | (bit ? 1u : 0u);
    }
    if (guardSeen != guard)
        return std::nullopt;
    return value;
}

} // namespace Platform::FrameStamp
