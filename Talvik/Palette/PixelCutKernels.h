#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Talvik::PixelCut {

// Byte by byte the smallest and the largest of packed colours: the channel bounds of a box, alpha included. An empty
// range gives min 0xffffffff and max 0.
struct Bounds {
    std::uint32_t min = 0xffffffffu;
    std::uint32_t max = 0;

    void merge(const Bounds &other)
    {
        // Masked to one byte, the values compare by that byte alone.
        std::uint32_t lo = 0, hi = 0;
        for (std::uint32_t lane = 0xff; lane; lane <<= 8) {
            lo |= std::min(min & lane, other.min & lane);
            hi |= std::max(max & lane, other.max & lane);
        }
        min = lo;
        max = hi;
    }
    void merge(std::uint32_t color) { merge(Bounds{color, color}); }
};

struct Sums {
    std::uint64_t red = 0, green = 0, blue = 0;
};

// A range cut at a channel value: the pixels below it come first.
struct Partition {
    std::uint32_t *above = nullptr;
    Bounds below;
    Bounds aboveBounds;
    // Of the pixels at or above the value, the first colour in (channel value, packed value) order.
    std::uint32_t firstAbove = 0;
};

struct Gathered {
    std::size_t count = 0;
    Bounds rest;
};

// The passes over pixels that take the time, in one implementation or another; each gives exactly the same results.
struct KernelSet {
    // Appends the pixels of [first, last) that the quantizer's ignore test lets through to out, which has room for 8
    // more than that, and merges their bounds into bounds; returns how many.
    std::size_t (*keepUnignored)(const std::uint32_t *first, const std::uint32_t *last, std::uint32_t *out,
                                 Bounds &bounds);
    // Puts the pixels whose channel at the shift is below the limit at the front, in no particular order. scratch
    // has room for last - first + 16 pixels.
    Partition (*partition)(std::uint32_t *first, std::uint32_t *last, int shift, int limit, std::uint32_t *scratch);
    // The smallest packed colour among the pixels whose channel at the shift has the value; 0xffffffff if none.
    std::uint32_t (*firstWithValue)(const std::uint32_t *first, const std::uint32_t *last, int shift, int value);
    // Moves every pixel of the colour to the front, in no particular order; counts them and bounds the others.
    Gathered (*gather)(std::uint32_t *first, std::uint32_t *last, std::uint32_t color);
    Sums (*sums)(const std::uint32_t *first, const std::uint32_t *last);
};

const KernelSet &portableKernels();
// Null when the processor lacks the instructions.
const KernelSet *avx2Kernels();
const KernelSet *avx512Kernels();

} // namespace Talvik::PixelCut
