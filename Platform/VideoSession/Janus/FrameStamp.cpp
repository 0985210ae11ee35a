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

double nowExact()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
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

std::optional<std::uint32_t> read(const QImage &picture)
{
    // A picture shown at another size than it was made at is read at its scale.
    const double scale = picture.width() == pictureWidth ? 1.0 : double(picture.width()) / pictureWidth;
    const auto at = [scale](int coordinate) { return int(coordinate * scale); };
    if (picture.width() < at(left + (guardBits + valueBits) * block) || picture.height() < at(top + block)
        || at(block) < 4)
        return std::nullopt;
    std::uint32_t guardSeen = 0;
    std::uint32_t value = 0;
    for (int index = 0; index < guardBits + valueBits; ++index) {
        // The mean grey of the block's middle half, so that the encoder's ringing at its edges does not count.
        int sum = 0;
        int count = 0;
        const int x0 = left + index * block;
        for (int y = at(top + block / 4); y < at(top + block * 3 / 4); ++y)
            for (int x = at(x0 + block / 4); x < at(x0 + block * 3 / 4); ++x, ++count)
                sum += qGray(picture.pixel(x, y));
        const bool bit = count > 0 && sum / count > 128;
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
