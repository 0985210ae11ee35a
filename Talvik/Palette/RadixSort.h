#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Talvik::RadixSort {

// Room for the copies a sort makes. Up to the size of a palette image's pixels it is kept by each thread for its
// next sort and goes when the thread ends; anything larger is freed straight after the sort.
template <typename T>
class Scratch {
public:
    static constexpr std::size_t retainedCount = 1 << 16;

    explicit Scratch(std::size_t count)
    {
        if (count > retainedCount) {
            owned = std::make_unique_for_overwrite<T[]>(count);
            buffer = owned.get();
            return;
        }
        thread_local std::unique_ptr<T[]> kept;
        thread_local std::size_t keptCount = 0;
        if (keptCount < count) {
            kept = std::make_unique_for_overwrite<T[]>(count);
            keptCount = count;
        }
        buffer = kept.get();
    }
    T *data() const { return buffer; }

private:
    std::unique_ptr<T[]> owned;
    T *buffer = nullptr;
};

// Sorts [first, last) ascending by an unsigned key of at most keyBytes bytes, stably, one pass per byte. Bytes
// that are the same in every key cost no pass: the alpha of an opaque photo, for one.
template <typename T, typename KeyFn>
void sortBy(T *first, T *last, KeyFn key, int keyBytes)
{
    const std::size_t n = std::size_t(last - first);
    if (n < 2)
        return;
    std::array<std::array<std::size_t, 256>, 8> counts{};
    const std::uint64_t key0 = key(first[0]);
    std::uint64_t varying = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = key(first[i]);
        varying |= k ^ key0;
        for (int byte = 0; byte < keyBytes; ++byte)
            ++counts[std::size_t(byte)][(k >> (byte * 8)) & 0xff];
    }

    const Scratch<T> scratch(n);
    T *from = first;
    T *to = scratch.data();
    for (int byte = 0; byte < keyBytes; ++byte) {
        const int shift = byte * 8;
        if (((varying >> shift) & 0xff) == 0)
            continue;
        auto &offsets = counts[std::size_t(byte)];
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
    const bool fitsIn32Bits =
        std::all_of(values.begin(), values.end(), [](std::int64_t v) { return v >= 0 && v <= 0xffffffffLL; });
    if (!fitsIn32Bits || values.size() < 64) {
        std::sort(values.begin(), values.end());
        return;
    }
    sortBy(
        values.data(), values.data() + values.size(), [](std::int64_t v) { return std::uint64_t(v); }, 4);
}

} // namespace Talvik::RadixSort
