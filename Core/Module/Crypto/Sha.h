#pragma once

#include "Core/Module/Crypto/Bytes.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <span>

// The running state of one SHA-1 digest (FIPS 180-4). One object digests one message.
class Sha {
public:
    static constexpr int digestLength = 20;
    static constexpr int blockSize = 64;

    Sha();

    // The digest of the whole message in one call.
    Bytes calculate(std::span<const std::uint8_t> bytes);

    // Feeds the next piece of the message. After the last piece the result is the digest; after any other piece it
    // is the current chaining state in the same byte order.
    Bytes update(std::span<const std::uint8_t> bytes, bool isLast);
    Bytes update(const QByteArray &bytes, bool isLast);

    // Pads in place: one 0x80 byte, then zeros up to `allowance` bytes short of a whole block.
    static void bitPadding(Bytes &data, int blockSize, int allowance = 0);

    static constexpr std::uint32_t rotateLeft(std::uint32_t word, int n) { return (word << n) | (word >> (32 - n)); }

private:
    static const std::array<std::uint32_t, 5> &hashInitialValue();

    void process(const std::uint8_t *blocks, std::size_t count);
    Bytes stateBytes() const;

    std::array<std::uint32_t, 5> accumulatedHash;
    std::uint64_t processedBytesTotalCount = 0;
    // Input not yet compressed: always less than one block between calls.
    std::array<std::uint8_t, blockSize> accumulated{};
    std::size_t accumulatedCount = 0;
};
