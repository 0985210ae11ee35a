#include "Core/Module/Crypto/Sha.h"

#include "Core/Module/Crypto/CryptoHelper.h"

#include <cstring>

namespace {

inline std::uint32_t bigEndianWord(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

} // namespace

Sha::Sha()
    : accumulatedHash(hashInitialValue())
{
}

const std::array<std::uint32_t, 5> &Sha::hashInitialValue()
{
    static const std::array<std::uint32_t, 5> value{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    return value;
}

Bytes Sha::calculate(std::span<const std::uint8_t> bytes)
{
    return update(bytes, true);
}

Bytes Sha::update(const QByteArray &bytes, bool isLast)
{
    return update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size())),
                  isLast);
}

Bytes Sha::update(std::span<const std::uint8_t> bytes, bool isLast)
{
    const std::uint8_t *input = bytes.data();
    std::size_t remaining = bytes.size();

    if (accumulatedCount > 0) {
        const std::size_t take = std::min(remaining, blockSize - accumulatedCount);
        std::memcpy(accumulated.data() + accumulatedCount, input, take);
        accumulatedCount += take;
        input += take;
        remaining -= take;
        if (accumulatedCount == blockSize) {
            process(accumulated.data(), 1);
            processedBytesTotalCount += blockSize;
            accumulatedCount = 0;
        }
    }
    // Whole blocks are compressed straight from the caller's bytes.
    if (const std::size_t whole = remaining / blockSize; whole > 0) {
        process(input, whole);
        processedBytesTotalCount += whole * blockSize;
        input += whole * blockSize;
        remaining -= whole * blockSize;
    }
    if (remaining > 0) {
        std::memcpy(accumulated.data() + accumulatedCount, input, remaining);
        accumulatedCount += remaining;
    }

    if (isLast) {
        const std::uint64_t lengthInBits = (processedBytesTotalCount + accumulatedCount) * 8;
        Bytes tail(accumulated.begin(), accumulated.begin() + static_cast<std::ptrdiff_t>(accumulatedCount));
        bitPadding(tail, blockSize, 8);
        const Bytes length = CryptoHelper::arrayOfBytes(lengthInBits, 8);
        tail.insert(tail.end(), length.begin(), length.end());
        process(tail.data(), tail.size() / blockSize);
        processedBytesTotalCount += tail.size();
        accumulatedCount = 0;
    }
    return stateBytes();
}

void Sha::bitPadding(Bytes &data, int blockSize, int allowance)
{
    const std::size_t block = static_cast<std::size_t>(blockSize);
    const std::size_t r = data.size() % block;
    const std::size_t m = block - static_cast<std::size_t>(allowance);
    data.push_back(0x80);
    const std::size_t zeros = r < m ? m - 1 - r : block + m - 1 - r;
    data.insert(data.end(), zeros, 0);
}

Bytes Sha::stateBytes() const
{
    Bytes out;
    out.reserve(digestLength);
    for (std::uint32_t word : accumulatedHash) {
        out.push_back(static_cast<std::uint8_t>(word >> 24));
        out.push_back(static_cast<std::uint8_t>(word >> 16));
        out.push_back(static_cast<std::uint8_t>(word >> 8));
        out.push_back(static_cast<std::uint8_t>(word));
    }
    return out;
}

// The message schedule is kept as a ring of 16 words, expanded as the rounds need them.
#define SHA_W(t) (w[(t)&15] = rotateLeft(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))
#define SHA_ROUND(a, b, c, d, e, f, k, wt)                                                                             \
    do {                                                                                                               \
        e += rotateLeft(a, 5) + (f) + (k) + (wt);                                                                      \
        b = rotateLeft(b, 30);                                                                                         \
    } while (0)
#define SHA_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

void Sha::process(const std::uint8_t *blocks, std::size_t count)
{
    std::uint32_t h0 = accumulatedHash[0], h1 = accumulatedHash[1], h2 = accumulatedHash[2], h3 = accumulatedHash[3],
                  h4 = accumulatedHash[4];
    for (; count > 0; --count, blocks += blockSize) {
        std::uint32_t w[16];
        for (int t = 0; t < 16; ++t)
            w[t] = bigEndianWord(blocks + 4 * t);
        std::uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;

        // Five rounds per step rotate the roles of a..e back to where they started.
#define SHA_FIVE(t, f, k, wexpr)                                                                                       \
    SHA_ROUND(a, b, c, d, e, f(b, c, d), k, wexpr(t));                                                                 \
    SHA_ROUND(e, a, b, c, d, f(a, b, c), k, wexpr(t + 1));                                                             \
    SHA_ROUND(d, e, a, b, c, f(e, a, b), k, wexpr(t + 2));                                                             \
    SHA_ROUND(c, d, e, a, b, f(d, e, a), k, wexpr(t + 3));                                                             \
    SHA_ROUND(b, c, d, e, a, f(c, d, e), k, wexpr(t + 4))
#define SHA_LOAD(t) w[(t)]

        SHA_FIVE(0, SHA_CH, 0x5A827999u, SHA_LOAD);
        SHA_FIVE(5, SHA_CH, 0x5A827999u, SHA_LOAD);
        SHA_FIVE(10, SHA_CH, 0x5A827999u, SHA_LOAD);
        SHA_ROUND(a, b, c, d, e, SHA_CH(b, c, d), 0x5A827999u, w[15]);
        SHA_ROUND(e, a, b, c, d, SHA_CH(a, b, c), 0x5A827999u, SHA_W(16));
        SHA_ROUND(d, e, a, b, c, SHA_CH(e, a, b), 0x5A827999u, SHA_W(17));
        SHA_ROUND(c, d, e, a, b, SHA_CH(d, e, a), 0x5A827999u, SHA_W(18));
        SHA_ROUND(b, c, d, e, a, SHA_CH(c, d, e), 0x5A827999u, SHA_W(19));

        SHA_FIVE(20, SHA_PARITY, 0x6ED9EBA1u, SHA_W);
        SHA_FIVE(25, SHA_PARITY, 0x6ED9EBA1u, SHA_W);
        SHA_FIVE(30, SHA_PARITY, 0x6ED9EBA1u, SHA_W);
        SHA_FIVE(35, SHA_PARITY, 0x6ED9EBA1u, SHA_W);

        SHA_FIVE(40, SHA_MAJ, 0x8F1BBCDCu, SHA_W);
        SHA_FIVE(45, SHA_MAJ, 0x8F1BBCDCu, SHA_W);
        SHA_FIVE(50, SHA_MAJ, 0x8F1BBCDCu, SHA_W);
        SHA_FIVE(55, SHA_MAJ, 0x8F1BBCDCu, SHA_W);

        SHA_FIVE(60, SHA_PARITY, 0xCA62C1D6u, SHA_W);
        SHA_FIVE(65, SHA_PARITY, 0xCA62C1D6u, SHA_W);
        SHA_FIVE(70, SHA_PARITY, 0xCA62C1D6u, SHA_W);
        SHA_FIVE(75, SHA_PARITY, 0xCA62C1D6u, SHA_W);
#undef SHA_FIVE
#undef SHA_LOAD

        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    accumulatedHash = {h0, h1, h2, h3, h4};
}
