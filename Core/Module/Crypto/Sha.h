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

    // How blocks are compressed: the processor's SHA instructions where it has them, else portable code. Both give
    // the same digests; choosing one is for tests and benchmarks.
    enum class Engine { automatic, portable, shaInstructions };
    static bool hasShaInstructions();

    // An engine the processor lacks falls back to the portable one.
    explicit Sha(Engine engine = Engine::automatic);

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

    using Compress = void (*)(std::array<std::uint32_t, 5> &hash, const std::uint8_t *blocks, std::size_t count);
    Compress compress;
    std::array<std::uint32_t, 5> accumulatedHash;
    std::uint64_t processedBytesTotalCount = 0;
    // Input not yet compressed: always less than one block between calls.
    std::array<std::uint8_t, blockSize> accumulated{};
    std::size_t accumulatedCount = 0;
};
