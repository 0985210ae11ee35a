#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvik::RadixSort {

// Sorts [first, last) ascending by an unsigned key of at most keyBytes bytes, stably, one pass per byte. Bytes
// that are the same in every key are skipped: the alpha of an opaque photo costs nothing.
template <typename T, typename KeyFn>
void sortBy(T *first, T *last, KeyFn key, int keyBytes, std::vector<T> &scratch)
{
    const std::size_t n = std::size_t(last - first);
    if (n < 2)
        return;
    std::uint64_t varying = 0;
    const std::uint64_t key0 = key(first[0]);
    for (std::size_t i = 1; i < n; ++i)
        varying |= key(first[i]) ^ key0;

    scratch.resize(n);
    T *from = first;
    T *to = scratch.data();
    for (int byte = 0; byte < keyBytes; ++byte) {
        const int shift = byte * 8;
        if (((varying >> shift) & 0xff) == 0)
            continue;
        std::array<std::size_t, 256> offsets{};
        for (std::size_t i = 0; i < n; ++i)
            ++offsets[(key(from[i]) >> shift) & 0xff];
        std::size_t sum = 0;
        for (auto &offset : offsets) {
            const std::size_t count = offset;
            offset = sum;
            sum += count;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const T &item = from[i];
            to[offsets[(key(item) >> shift) & 0xff]++] = item;
        }
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Ascending numeric order of packed colours; values outside 0 to 2^32 - 1 fall back to a comparison sort.
inline void sortAscending(std::vector<std::int64_t> &values)
{
    const bool fitsIn32Bits = std::all_of(values.begin(), values.end(),
                                          [](std::int64_t v) { return v >= 0 && v <= 0xffffffffLL; });
    if (!fitsIn32Bits || values.size() < 64) {
        std::sort(values.begin(), values.end());
        return;
    }
    std::vector<std::int64_t> scratch;
    sortBy(values.data(), values.data() + values.size(), [](std::int64_t v) { return std::uint64_t(v); }, 4,
           scratch);
}

} // namespace Talvik::RadixSort
