#include "Talvik/Palette/PixelCutKernels.h"

#include "Talvik/Palette/IgnoredColors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALVIK_PIXEL_CUT_X86 1
#endif

namespace Talvik::PixelCut {

namespace {

// Portable

Bounds boundsPortable(const std::uint32_t *first, const std::uint32_t *last)
{
    // Sixteen bytes at a time in the compiler's generic vectors: the baseline vector instructions where the target
    // has them, plain code where it has none.
    using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
    Bytes16 lo, hi;
    std::memset(&lo, 0xff, sizeof lo);
    std::memset(&hi, 0, sizeof hi);
    const std::uint32_t *p = first;
    for (; last - p >= 4; p += 4) {
        Bytes16 v;
        std::memcpy(&v, p, sizeof v);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    std::uint32_t los[4], his[4];
    std::memcpy(los, &lo, sizeof los);
    std::memcpy(his, &hi, sizeof his);
    Bounds bounds{los[0], his[0]};
    for (int i = 1; i < 4; ++i)
        bounds.merge(Bounds{los[i], his[i]});
    for (; p < last; ++p)
        bounds.merge(*p);
    return bounds;
}

std::size_t keepUnignoredPortable(const std::uint32_t *first, const std::uint32_t *last, std::uint32_t *out,
                                  Bounds &bounds)
{
    std::size_t count = 0;
    for (const std::uint32_t *p = first; p < last; ++p) {
        out[count] = *p;
        count += !IgnoredColors::isIgnored(*p);
    }
    bounds.merge(boundsPortable(out, out + count));
    return count;
}

// The packed colour with the byte of the channel at the shift moved to the top and the others kept in order: keys
// compare as colours do in (channel value, packed value) order.
std::uint32_t orderKey(std::uint32_t color, int shift)
{
    const std::uint32_t below = color & ((1u << shift) - 1);
    const std::uint32_t above = shift == 24 ? 0 : color >> (shift + 8);
    return ((color >> shift) & 0xff) << 24 | above << shift | below;
}

std::uint32_t colorOfKey(std::uint32_t key, int shift)
{
    const std::uint32_t rest = key & 0xffffff;
    const std::uint32_t below = rest & ((1u << shift) - 1);
    const std::uint32_t above = rest >> shift;
    return (shift == 24 ? 0 : above << (shift + 8)) | (key >> 24) << shift | below;
}

Partition partitionPortable(std::uint32_t *first, std::uint32_t *last, int shift, int limit, std::uint32_t *scratch)
{
    // Without branches: every pixel is written to both sides and only one side's end moves on. The lower side is
    // written over pixels already read.
    std::uint32_t *low = first;
    std::uint32_t *high = scratch;
    for (std::uint32_t *p = first; p < last; ++p) {
        const std::uint32_t pixel = *p;
        const bool below = int((pixel >> shift) & 0xff) < limit;
        *low = pixel;
        *high = pixel;
        low += below;
        high += !below;
    }
    std::memcpy(low, scratch, std::size_t(high - scratch) * sizeof(std::uint32_t));
    Partition result{low, boundsPortable(first, low), boundsPortable(low, last), 0};
    std::uint32_t firstKey = 0xffffffffu;
    for (const std::uint32_t *p = low; p < last; ++p)
        firstKey = std::min(firstKey, orderKey(*p, shift));
    result.firstAbove = colorOfKey(firstKey, shift);
    return result;
}

std::uint32_t firstWithValuePortable(const std::uint32_t *first, const std::uint32_t *last, int shift, int value)
{
    std::uint32_t best = 0xffffffffu;
    for (const std::uint32_t *p = first; p < last; ++p) {
        if (int((*p >> shift) & 0xff) == value)
            best = std::min(best, *p);
    }
    return best;
}

Gathered gatherPortable(std::uint32_t *first, std::uint32_t *last, std::uint32_t color)
{
    std::uint32_t *front = first;
    for (std::uint32_t *p = first; p < last; ++p) {
        if (*p == color)
            std::swap(*p, *front++);
    }
    return {std::size_t(front - first), boundsPortable(front, last)};
}

Sums sumsPortable(const std::uint32_t *first, const std::uint32_t *last)
{
    Sums sums;
    for (const std::uint32_t *p = first; p < last; ++p) {
        sums.red += (*p >> 16) & 0xff;
        sums.green += (*p >> 8) & 0xff;
        sums.blue += *p & 0xff;
    }
    return sums;
}

constexpr KernelSet portable{keepUnignoredPortable, partitionPortable, firstWithValuePortable, gatherPortable,
                             sumsPortable};

#ifdef TALVIK_PIXEL_CUT_X86
// Only these functions are built for AVX2, so the rest of the program runs on any x86-64 processor.
#define TALVIK_AVX2 __attribute__((target("avx2,popcnt")))

// For each 8-bit lane mask, the lanes whose bit is set, in order, followed by the others: the permutation that
// packs the chosen pixels of eight to the front.
constexpr std::array<std::array<std::uint32_t, 8>, 256> packTable = [] {
    std::array<std::array<std::uint32_t, 8>, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        int at = 0;
        for (int lane = 0; lane < 8; ++lane)
            if (mask & (1 << lane))
                table[std::size_t(mask)][std::size_t(at++)] = std::uint32_t(lane);
        for (int lane = 0; lane < 8; ++lane)
            if (!(mask & (1 << lane)))
                table[std::size_t(mask)][std::size_t(at++)] = std::uint32_t(lane);
    }
    return table;
}();

TALVIK_AVX2 inline __m256i packPermutation(unsigned mask)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(packTable[mask].data()));
}

// Stores the chosen lanes of eight pixels at out, packed; writes all eight lanes.
TALVIK_AVX2 inline std::uint32_t *storePacked(std::uint32_t *out, __m256i pixels, unsigned mask)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_permutevar8x32_epi32(pixels, packPermutation(mask)));
    return out + std::popcount(mask);
}

TALVIK_AVX2 unsigned laneMask(__m256i lanes)
{
    return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(lanes)));
}

// One channel of sixteen pixels in 16-bit lanes. Packing interleaves the two groups of eight by 128-bit halves.
TALVIK_AVX2 inline __m256i channels(__m256i a, __m256i b, int shift)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i byteMask = _mm256_set1_epi32(0xff);
    return _mm256_packus_epi32(_mm256_and_si256(_mm256_srl_epi32(a, count), byteMask),
                               _mm256_and_si256(_mm256_srl_epi32(b, count), byteMask));
}

TALVIK_AVX2 inline __m256i times(__m256i v, short factor)
{
    return _mm256_mullo_epi16(v, _mm256_set1_epi16(factor));
}

// Byte by byte bounds of the lanes, folded from eight to one.
TALVIK_AVX2 Bounds foldBounds(__m256i min, __m256i max)
{
    __m128i lo = _mm_min_epu8(_mm256_castsi256_si128(min), _mm256_extracti128_si256(min, 1));
    __m128i hi = _mm_max_epu8(_mm256_castsi256_si128(max), _mm256_extracti128_si256(max, 1));
    lo = _mm_min_epu8(lo, _mm_shuffle_epi32(lo, 0x4e));
    hi = _mm_max_epu8(hi, _mm_shuffle_epi32(hi, 0x4e));
    lo = _mm_min_epu8(lo, _mm_shuffle_epi32(lo, 0xb1));
    hi = _mm_max_epu8(hi, _mm_shuffle_epi32(hi, 0xb1));
    return {std::uint32_t(_mm_cvtsi128_si32(lo)), std::uint32_t(_mm_cvtsi128_si32(hi))};
}

TALVIK_AVX2 std::uint32_t foldMinimum(__m256i values)
{
    __m128i min = _mm_min_epu32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
    min = _mm_min_epu32(min, _mm_shuffle_epi32(min, 0x4e));
    min = _mm_min_epu32(min, _mm_shuffle_epi32(min, 0xb1));
    return std::uint32_t(_mm_cvtsi128_si32(min));
}

// Bounds of the lanes that are not excluded (all ones in excluded lanes).
TALVIK_AVX2 inline void boundLanes(__m256i &min, __m256i &max, __m256i pixels, __m256i excluded)
{
    min = _mm256_min_epu8(min, _mm256_or_si256(pixels, excluded));
    max = _mm256_max_epu8(max, _mm256_andnot_si256(excluded, pixels));
}

// Of the candidates (red largest, green above blue, neither white nor black), those whose hue and saturation put
// them on the red I-line; 0xfffe in the lanes whose hue or saturation lies exactly on a bound.
TALVIK_AVX2 __m256i nearRedILine(__m256i candidate, __m256i high, __m256i low, __m256i sum, __m256i green, __m256i blue)
{
    const __m256i d = _mm256_sub_epi16(high, low);
    const __m256i rise = _mm256_sub_epi16(green, blue);
    const __m256i saturationBase = _mm256_min_epi16(sum, _mm256_sub_epi16(_mm256_set1_epi16(510), sum));
    const __m256i rise6 = times(rise, 6), rise60 = times(rise, 60), d37 = times(d, 37), d50 = times(d, 50),
                  base41 = times(saturationBase, 41);
    const __m256i onBound = _mm256_and_si256(
        candidate, _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(rise6, d), _mm256_cmpeq_epi16(rise60, d37)),
                                   _mm256_cmpeq_epi16(d50, base41)));
    // A lane on a bound is strictly inside none of them, so it reads 0xfffe and no other lane does.
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(candidate, _mm256_cmpgt_epi16(rise6, d)),
                         _mm256_and_si256(_mm256_cmpgt_epi16(d37, rise60), _mm256_cmpgt_epi16(base41, d50)));
    return _mm256_or_si256(inside, _mm256_and_si256(onBound, _mm256_set1_epi16(-2)));
}

TALVIK_AVX2 std::size_t keepUnignoredAvx2(const std::uint32_t *first, const std::uint32_t *last, std::uint32_t *out,
                                          Bounds &bounds)
{
    // Sixteen pixels at a time: the test of IgnoredColors::isIgnored, whose products stay below 2^15. Unpacking the
    // result undoes the interleaving of the channels.
    std::uint32_t *const start = out;
    __m256i min = _mm256_set1_epi32(-1), max = _mm256_setzero_si256();
    const std::uint32_t *p = first;
    for (; last - p >= 16; p += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 8));
        const __m256i red = channels(a, b, 16);
        const __m256i green = channels(a, b, 8);
        const __m256i blue = channels(a, b, 0);
        const __m256i high = _mm256_max_epu16(red, _mm256_max_epu16(green, blue));
        const __m256i low = _mm256_min_epu16(red, _mm256_min_epu16(green, blue));
        const __m256i sum = _mm256_add_epi16(high, low);
        const __m256i extreme = _mm256_or_si256(_mm256_cmpgt_epi16(sum, _mm256_set1_epi16(484)),
                                                _mm256_cmpgt_epi16(_mm256_set1_epi16(26), sum));
        const __m256i candidate = _mm256_andnot_si256(
            extreme, _mm256_and_si256(_mm256_cmpeq_epi16(red, high), _mm256_cmpgt_epi16(green, blue)));
        __m256i ignored = extreme;
        // Most pixels of a picture are no warm colours near the red I-line, and neighbours tend to be alike.
        if (!_mm256_testz_si256(candidate, candidate))
            ignored = _mm256_or_si256(ignored, nearRedILine(candidate, high, low, sum, green, blue));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(ignored, _mm256_set1_epi16(-2)))) {
            out += keepUnignoredPortable(p, p + 16, out, bounds);
            continue;
        }
        const __m256i ignoredA = _mm256_unpacklo_epi16(ignored, ignored);
        const __m256i ignoredB = _mm256_unpackhi_epi16(ignored, ignored);
        boundLanes(min, max, a, ignoredA);
        boundLanes(min, max, b, ignoredB);
        out = storePacked(out, a, ~laneMask(ignoredA) & 0xff);
        out = storePacked(out, b, ~laneMask(ignoredB) & 0xff);
    }
    bounds.merge(foldBounds(min, max));
    out += keepUnignoredPortable(p, last, out, bounds);
    return std::size_t(out - start);
}

TALVIK_AVX2 Partition partitionAvx2(std::uint32_t *first, std::uint32_t *last, int shift, int limit,
                                    std::uint32_t *scratch)
{
    // The lower side is packed in place over pixels already loaded, the upper side into the scratch. On the way
    // both sides are bounded, and the upper side's smallest order key is kept (see orderKey).
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i byteMask = _mm256_set1_epi32(0xff);
    const __m256i limits = _mm256_set1_epi32(limit);
    // Byte indices of orderKey within each 32-bit lane.
    const int keyBytes = shift == 16 ? 0x02030100 : shift == 8 ? 0x01030200 : 0x00030201;
    const __m256i toKey =
        _mm256_add_epi8(_mm256_set1_epi32(keyBytes), _mm256_setr_epi32(0, 0x04040404, 0x08080808, 0x0c0c0c0c, 0,
                                                                       0x04040404, 0x08080808, 0x0c0c0c0c));
    __m256i belowMin = _mm256_set1_epi32(-1), belowMax = _mm256_setzero_si256();
    __m256i aboveMin = _mm256_set1_epi32(-1), aboveMax = _mm256_setzero_si256();
    __m256i firstKey = _mm256_set1_epi32(-1);
    std::uint32_t *low = first;
    std::uint32_t *high = scratch;
    std::uint32_t *p = first;
    for (; last - p >= 8; p += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i value = _mm256_and_si256(_mm256_srl_epi32(v, count), byteMask);
        const __m256i below = _mm256_cmpgt_epi32(limits, value);
        boundLanes(belowMin, belowMax, v, _mm256_xor_si256(below, _mm256_set1_epi32(-1)));
        boundLanes(aboveMin, aboveMax, v, below);
        firstKey = _mm256_min_epu32(firstKey, _mm256_or_si256(_mm256_shuffle_epi8(v, toKey), below));
        const unsigned belowLanes = laneMask(below);
        low = storePacked(low, v, belowLanes);
        high = storePacked(high, v, ~belowLanes & 0xff);
    }
    Partition result;
    result.below = foldBounds(belowMin, belowMax);
    result.aboveBounds = foldBounds(aboveMin, aboveMax);
    std::uint32_t key = foldMinimum(firstKey);
    for (; p < last; ++p) {
        const std::uint32_t pixel = *p;
        if (int((pixel >> shift) & 0xff) < limit) {
            *low++ = pixel;
            result.below.merge(pixel);
        } else {
            *high++ = pixel;
            result.aboveBounds.merge(pixel);
            key = std::min(key, orderKey(pixel, shift));
        }
    }
    std::memcpy(low, scratch, std::size_t(high - scratch) * sizeof(std::uint32_t));
    result.above = low;
    result.firstAbove = colorOfKey(key, shift);
    return result;
}

TALVIK_AVX2 std::uint32_t firstWithValueAvx2(const std::uint32_t *first, const std::uint32_t *last, int shift,
                                             int value)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i byteMask = _mm256_set1_epi32(0xff);
    const __m256i values = _mm256_set1_epi32(value);
    __m256i best = _mm256_set1_epi32(-1);
    const std::uint32_t *p = first;
    for (; last - p >= 8; p += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i match = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_srl_epi32(v, count), byteMask), values);
        // Pixels of another value become 0xffffffff, which no minimum prefers.
        best = _mm256_min_epu32(best, _mm256_or_si256(v, _mm256_xor_si256(match, _mm256_set1_epi32(-1))));
    }
    return std::min(foldMinimum(best), firstWithValuePortable(p, last, shift, value));
}

TALVIK_AVX2 Gathered gatherAvx2(std::uint32_t *first, std::uint32_t *last, std::uint32_t color)
{
    // The colour's pixels are few: eight pixels are compared at once and only matches are moved. A swap only
    // brings a pixel already bounded into a lane already loaded, so every other pixel is bounded once.
    const __m256i colors = _mm256_set1_epi32(int(color));
    __m256i min = _mm256_set1_epi32(-1), max = _mm256_setzero_si256();
    std::uint32_t *front = first;
    std::uint32_t *p = first;
    for (; last - p >= 8; p += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i equal = _mm256_cmpeq_epi32(v, colors);
        boundLanes(min, max, v, equal);
        for (unsigned match = laneMask(equal); match; match &= match - 1)
            std::swap(p[std::countr_zero(match)], *front++);
    }
    Gathered result{0, foldBounds(min, max)};
    for (; p < last; ++p) {
        if (*p == color)
            std::swap(*p, *front++);
        else
            result.rest.merge(*p);
    }
    result.count = std::size_t(front - first);
    return result;
}

TALVIK_AVX2 Sums sumsAvx2(const std::uint32_t *first, const std::uint32_t *last)
{
    // Summing absolute differences from zero adds the bytes of each 64-bit lane; one channel is kept at a time.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i redMask = _mm256_set1_epi32(0xff0000), greenMask = _mm256_set1_epi32(0xff00),
                  blueMask = _mm256_set1_epi32(0xff);
    __m256i red = zero, green = zero, blue = zero;
    const std::uint32_t *p = first;
    for (; last - p >= 8; p += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        red = _mm256_add_epi64(red, _mm256_sad_epu8(_mm256_and_si256(v, redMask), zero));
        green = _mm256_add_epi64(green, _mm256_sad_epu8(_mm256_and_si256(v, greenMask), zero));
        blue = _mm256_add_epi64(blue, _mm256_sad_epu8(_mm256_and_si256(v, blueMask), zero));
    }
    alignas(32) std::uint64_t parts[3][4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(parts[0]), red);
    _mm256_store_si256(reinterpret_cast<__m256i *>(parts[1]), green);
    _mm256_store_si256(reinterpret_cast<__m256i *>(parts[2]), blue);
    const auto total = [](const std::uint64_t(&lanes)[4]) { return lanes[0] + lanes[1] + lanes[2] + lanes[3]; };
    Sums sums = sumsPortable(p, last);
    sums.red += total(parts[0]);
    sums.green += total(parts[1]);
    sums.blue += total(parts[2]);
    return sums;
}

constexpr KernelSet avx2{keepUnignoredAvx2, partitionAvx2, firstWithValueAvx2, gatherAvx2, sumsAvx2};

// AVX-512 for the partition and the gathering: sixteen pixels at a time, packed by compression instead of a table.
#define TALVIK_AVX512 __attribute__((target("avx2,popcnt,avx512f,avx512bw,avx512dq,avx512vl")))

// The zero-masked forms: GCC 12 warns that the plain ones read an undefined register.
TALVIK_AVX512 inline __m256i lowerHalf(__m512i v)
{
    return _mm512_maskz_extracti64x4_epi64(0xff, v, 0);
}

TALVIK_AVX512 inline __m256i upperHalf(__m512i v)
{
    return _mm512_maskz_extracti64x4_epi64(0xff, v, 1);
}

TALVIK_AVX512 Bounds foldBounds(__m512i min, __m512i max)
{
    return foldBounds(_mm256_min_epu8(lowerHalf(min), upperHalf(min)), _mm256_max_epu8(lowerHalf(max), upperHalf(max)));
}

// The bytes of the chosen 32-bit lanes.
TALVIK_AVX512 inline __mmask64 laneBytes(__mmask16 lanes)
{
    return _mm512_movepi8_mask(_mm512_movm_epi32(lanes));
}

TALVIK_AVX512 Partition partitionAvx512(std::uint32_t *first, std::uint32_t *last, int shift, int limit,
                                        std::uint32_t *scratch)
{
    // As partitionAvx2.
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m512i byteMask = _mm512_set1_epi32(0xff);
    const __m512i limits = _mm512_set1_epi32(limit);
    const int keyBytes = shift == 16 ? 0x02030100 : shift == 8 ? 0x01030200 : 0x00030201;
    const __m512i toKey =
        _mm512_add_epi8(_mm512_set1_epi32(keyBytes), _mm512_set4_epi32(0x0c0c0c0c, 0x08080808, 0x04040404, 0));
    __m512i belowMin = _mm512_set1_epi32(-1), belowMax = _mm512_setzero_si512();
    __m512i aboveMin = _mm512_set1_epi32(-1), aboveMax = _mm512_setzero_si512();
    __m512i firstKey = _mm512_set1_epi32(-1);
    std::uint32_t *low = first;
    std::uint32_t *high = scratch;
    std::uint32_t *p = first;
    for (; last - p >= 16; p += 16) {
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i value = _mm512_and_si512(_mm512_maskz_srl_epi32(0xffff, v, count), byteMask);
        const __mmask16 below = _mm512_cmplt_epi32_mask(value, limits);
        const __mmask16 above = _knot_mask16(below);
        const __mmask64 belowBytes = laneBytes(below);
        const __mmask64 aboveBytes = _knot_mask64(belowBytes);
        belowMin = _mm512_mask_min_epu8(belowMin, belowBytes, belowMin, v);
        belowMax = _mm512_mask_max_epu8(belowMax, belowBytes, belowMax, v);
        aboveMin = _mm512_mask_min_epu8(aboveMin, aboveBytes, aboveMin, v);
        aboveMax = _mm512_mask_max_epu8(aboveMax, aboveBytes, aboveMax, v);
        firstKey = _mm512_mask_min_epu32(firstKey, above, firstKey, _mm512_shuffle_epi8(v, toKey));
        _mm512_storeu_si512(low, _mm512_maskz_compress_epi32(below, v));
        _mm512_storeu_si512(high, _mm512_maskz_compress_epi32(above, v));
        const int belowCount = std::popcount(unsigned(below));
        low += belowCount;
        high += 16 - belowCount;
    }
    Partition result;
    result.below = foldBounds(belowMin, belowMax);
    result.aboveBounds = foldBounds(aboveMin, aboveMax);
    std::uint32_t key = foldMinimum(_mm256_min_epu32(lowerHalf(firstKey), upperHalf(firstKey)));
    for (; p < last; ++p) {
        const std::uint32_t pixel = *p;
        if (int((pixel >> shift) & 0xff) < limit) {
            *low++ = pixel;
            result.below.merge(pixel);
        } else {
            *high++ = pixel;
            result.aboveBounds.merge(pixel);
            key = std::min(key, orderKey(pixel, shift));
        }
    }
    std::memcpy(low, scratch, std::size_t(high - scratch) * sizeof(std::uint32_t));
    result.above = low;
    result.firstAbove = colorOfKey(key, shift);
    return result;
}

TALVIK_AVX512 Gathered gatherAvx512(std::uint32_t *first, std::uint32_t *last, std::uint32_t color)
{
    // As gatherAvx2.
    const __m512i colors = _mm512_set1_epi32(int(color));
    __m512i min = _mm512_set1_epi32(-1), max = _mm512_setzero_si512();
    std::uint32_t *front = first;
    std::uint32_t *p = first;
    for (; last - p >= 16; p += 16) {
        const __m512i v = _mm512_loadu_si512(p);
        const __mmask16 equal = _mm512_cmpeq_epi32_mask(v, colors);
        const __mmask64 otherBytes = _knot_mask64(laneBytes(equal));
        min = _mm512_mask_min_epu8(min, otherBytes, min, v);
        max = _mm512_mask_max_epu8(max, otherBytes, max, v);
        for (unsigned match = equal; match; match &= match - 1)
            std::swap(p[std::countr_zero(match)], *front++);
    }
    Gathered result{0, foldBounds(min, max)};
    for (; p < last; ++p) {
        if (*p == color)
            std::swap(*p, *front++);
        else
            result.rest.merge(*p);
    }
    result.count = std::size_t(front - first);
    return result;
}

constexpr KernelSet avx512{keepUnignoredAvx2, partitionAvx512, firstWithValueAvx2, gatherAvx512, sumsAvx2};
#endif

} // namespace

const KernelSet &portableKernels()
{
    return portable;
}

const KernelSet *avx2Kernels()
{
#ifdef TALVIK_PIXEL_CUT_X86
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has ? &avx2 : nullptr;
#else
    return nullptr;
#endif
}

const KernelSet *avx512Kernels()
{
#ifdef TALVIK_PIXEL_CUT_X86
    static const bool has = avx2Kernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                            && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return has ? &avx512 : nullptr;
#else
    return nullptr;
#endif
}

} // namespace Talvik::PixelCut
