/*
 * Computes SHA-1 digests of messages given whole or in pieces. `update` gathers input into 64-byte
 * blocks, `process` passes them to the compression function chosen in the constructor, and the
 * last call adds the padding and the length before the state is written out as bytes. Two
 * compression functions give the same result: one in plain C++, one built on the x86 SHA
 * instructions and used only where the processor has them. An object carries the running hash, the
 * unfinished block and the byte count between calls, so the pieces must arrive in message order.
 */
#include "Core/Module/Crypto/Sha.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALVIK_SHA_X86 1
#endif

namespace {

using Hash = std::array<std::uint32_t, 5>;

// Built by shifts, so the result does not depend on the processor's byte order or on the alignment
// of `p`.
inline std::uint32_t bigEndianWord(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Declared ahead because the constructor names it before its definition, which needs the round
// macros further down.
void compressPortable(Hash &hash, const std::uint8_t *blocks, std::size_t count);

#ifdef TALVIK_SHA_X86
// Only these functions are built for the SHA extensions, so the rest of the program runs on any x86-64 processor.
#define TALVIK_SHA_TARGET __attribute__((target("sha,sse4.1")))

// Four rounds with their message words m[g % 4], while the schedule of the words for the next rounds advances: the
// XOR, first and second schedule steps finish w[g + 2], start w[g + 3] and complete w[g + 1].
template <int g>
TALVIK_SHA_TARGET __attribute__((always_inline)) inline void fourRounds(__m128i &abcd, __m128i (&e)[2], __m128i (&m)[4])
{
    // The two e registers swap roles with every group: one feeds these four rounds, the other
    // saves the present a for the next group.
    __m128i &ePlus = e[g % 2];
    __m128i &eNext = e[(g + 1) % 2];
    __m128i &w = m[g % 4];
    // The first group adds the words to e as it was given. Later groups get their e from the a
    // saved four rounds earlier, which sha1nexte rotates by 30 bits before adding the words.
    ePlus = g == 0 ? _mm_add_epi32(ePlus, w) : _mm_sha1nexte_epu32(ePlus, w);
    eNext = abcd;
    // The bounds keep the schedule within 80 words: group 3, holding words 12 to 15, completes
    // words 16 to 19 in m[0], and group 18 completes the last four, 76 to 79.
    if constexpr (g >= 3 && g <= 18)
        m[(g + 1) % 4] = _mm_sha1msg2_epu32(m[(g + 1) % 4], w);
    // The last argument selects the round function and constant: groups 0 to 4 pass 0 for rounds 0
    // to 19, groups 15 to 19 pass 3 for rounds 60 to 79. The instruction takes it as an immediate,
    // so g has to be a template parameter.
    abcd = _mm_sha1rnds4_epu32(abcd, ePlus, g / 5);
    if constexpr (g >= 1 && g <= 16)
        m[(g + 3) % 4] = _mm_sha1msg1_epu32(m[(g + 3) % 4], w);
    if constexpr (g >= 2 && g <= 17)
        m[(g + 2) % 4] = _mm_xor_si128(m[(g + 2) % 4], w);
}

// The comma fold expands the groups from left to right, an order they depend on since each one
// uses words and registers left by those before it.
template <int... g>
TALVIK_SHA_TARGET __attribute__((always_inline)) inline void eightyRounds(__m128i &abcd, __m128i (&e)[2],
                                                                          __m128i (&m)[4], const std::uint8_t *block,
                                                                          std::integer_sequence<int, g...>)
{
    // Reverses all 16 bytes, which both turns the big-endian words into native ones and puts the
    // earliest word in the highest lane, where the instructions expect it.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    for (int i = 0; i < 4; ++i)
        m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), byteSwap);
    (fourRounds<g>(abcd, e, m), ...);
}

TALVIK_SHA_TARGET void compressShaInstructions(Hash &hash, const std::uint8_t *blocks, std::size_t count)
{
    // The instructions keep a in the highest lane and e alone in the highest lane of its own register.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hash.data())), 0x1B);
    // e sits alone in the top lane because the first group adds the four message words to this
    // register directly.
    __m128i e0 = _mm_set_epi32(int(hash[4]), 0, 0, 0);
    for (; count > 0; --count, blocks += Sha::blockSize) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e0;
        // Only e[0] matters at the start; group 0 overwrites e[1] before anything reads it.
        __m128i e[2] = {e0, e0};
        __m128i m[4];
        eightyRounds(abcd, e, m, blocks, std::make_integer_sequence<int, 20>());
        // After round 79 the register for the next e holds a, from which the next e follows.
        e0 = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    // The same shuffle as on loading reverses the lanes again, so that a returns to hash[0].
    _mm_storeu_si128(reinterpret_cast<__m128i *>(hash.data()), _mm_shuffle_epi32(abcd, 0x1B));
    hash[4] = std::uint32_t(_mm_extract_epi32(e0, 3));
}

bool processorHasShaInstructions()
{
    // The processor is asked once, on the first call, and the answer is kept for the whole run.
    static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

} // namespace

bool Sha::hasShaInstructions()
{
#ifdef TALVIK_SHA_X86
    return processorHasShaInstructions();
#else
    return false;
#endif
}

Sha::Sha(Engine engine)
    : compress(compressPortable)
    , accumulatedHash(hashInitialValue())
{
#ifdef TALVIK_SHA_X86
    // An engine other than portable is a preference: without the instructions the portable
    // function chosen above stays in place.
    if (engine != Engine::portable && processorHasShaInstructions())
        compress = compressShaInstructions;
#else
    (void)engine;
#endif
}

const std::array<std::uint32_t, 5> &Sha::hashInitialValue()
{
    static const std::array<std::uint32_t, 5> value{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    return value;
}

// Closes the message, including whatever earlier `update` calls passed in. The hash is not set
// back afterwards, so another message needs a new object.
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

// Returns the state after the blocks compressed so far. It is the message's digest only when
// `isLast` is true; before that, bytes still waiting in `accumulated` are not reflected in it.
Bytes Sha::update(std::span<const std::uint8_t> bytes, bool isLast)
{
    const std::uint8_t *input = bytes.data();
    std::size_t remaining = bytes.size();

    // An unfinished block is filled first, since its bytes precede the new ones. If the input
    // cannot fill it, `remaining` drops to 0 and the steps below do nothing.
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
    // Fewer than 64 bytes are left and the buffer is empty at this point, so they always fit.
    if (remaining > 0) {
        std::memcpy(accumulated.data() + accumulatedCount, input, remaining);
        accumulatedCount += remaining;
    }

    if (isLast) {
        // The padding of bitPadding(…, blockSize, 8) and the length in bits, most significant byte first, built on
        // the stack: short messages are what is hashed most, and they would otherwise pay for allocations.
        std::uint64_t lengthInBits = (processedBytesTotalCount + accumulatedCount) * 8;
        std::array<std::uint8_t, 2 * blockSize> tail{};
        std::memcpy(tail.data(), accumulated.data(), accumulatedCount);
        tail[accumulatedCount] = 0x80;
        // The 0x80 byte and the 8 length bytes must fit behind the data: 55 waiting bytes make
        // exactly 64 and one block, 56 make 65 and need two.
        const std::size_t tailSize = accumulatedCount + 1 + 8 <= blockSize ? blockSize : 2 * blockSize;
        // Fills the length from the last byte backwards. For a 3-byte message it is 24, so
        // tail[63] becomes 24 and the seven bytes before it 0.
        for (std::size_t i = tailSize; i > tailSize - 8; --i, lengthInBits >>= 8)
            tail[i - 1] = static_cast<std::uint8_t>(lengthInBits);
        process(tail.data(), tailSize / blockSize);
        processedBytesTotalCount += tailSize;
        accumulatedCount = 0;
    }
    return stateBytes();
}

// Appends 0x80 and then zeros until `allowance` bytes are free at the end of a block. With 64 and
// 8, 3 bytes get 52 zeros and reach 56; 56 bytes get 63 and reach 120, which is 56 in the second
// block. `allowance` must be smaller than `blockSize`.
void Sha::bitPadding(Bytes &data, int blockSize, int allowance)
{
    const std::size_t block = static_cast<std::size_t>(blockSize);
    const std::size_t r = data.size() % block;
    const std::size_t m = block - static_cast<std::size_t>(allowance);
    data.push_back(0x80);
    const std::size_t zeros = r < m ? m - 1 - r : block + m - 1 - r;
    data.insert(data.end(), zeros, 0);
}

// Writes each word with its highest byte first, as the digest is defined: 0x67452301 gives 67 45
// 23 01.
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
// Leaves the new a in `e` and the new c in `b` instead of moving five values along; the next round
// names the variables one place further on.
#define SHA_ROUND(a, b, c, d, e, f, k, wt)                                                                             \
    do {                                                                                                               \
        e += rotateLeft(a, 5) + (f) + (k) + (wt);                                                                      \
        b = rotateLeft(b, 30);                                                                                         \
    } while (0)
// Takes the bit of c where b has a 1 and the bit of d where it has a 0.
#define SHA_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

void Sha::process(const std::uint8_t *blocks, std::size_t count)
{
    compress(accumulatedHash, blocks, count);
}

namespace {

constexpr std::uint32_t rotateLeft(std::uint32_t word, int n)
{
    return Sha::rotateLeft(word, n);
}

void compressPortable(Hash &hash, const std::uint8_t *blocks, std::size_t count)
{
    std::uint32_t h0 = hash[0], h1 = hash[1], h2 = hash[2], h3 = hash[3], h4 = hash[4];
    for (; count > 0; --count, blocks += Sha::blockSize) {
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
        // Rounds 15 to 19 are written out because the source of the words changes midway: w[15] is
        // the last one loaded, and from round 16 on they are computed. SHA_W(16) combines w[13],
        // w[8], w[2] and w[0] and overwrites w[0], so the rounds must run in order.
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

        // Adding the block's result to the hash from before it chains the blocks together.
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    hash = {h0, h1, h2, h3, h4};
}

} // namespace
