#pragma once

#include <cstddef>
#include <cstdint>

namespace Talvik::PixelCut {

// Byte by byte the smallest and the largest of packed colours: the channel bounds of a box, alpha included. An empty
// range gives min 0xffffffff and max 0.
struct Bounds {
    std::uint32_t min = 0xffffffffu;
    std::uint32_t max = 0;
};

struct Sums {
    std::uint64_t red = 0, green = 0, blue = 0;
};

// The passes over pixels that take the time, in one implementation or another; each gives exactly the same results.
struct KernelSet {
    // Appends the pixels of [first, last) that the quantizer's ignore test lets through to out, which has room for 8
    // more than that; returns how many.
    std::size_t (*keepUnignored)(const std::uint32_t *first, const std::uint32_t *last, std::uint32_t *out);
    Bounds (*bounds)(const std::uint32_t *first, const std::uint32_t *last);
    // Puts the pixels whose channel at the shift is below the limit at the front, in no particular order, and
    // returns the first of the others. scratch has room for last - first + 8 pixels.
    std::uint32_t *(*partition)(std::uint32_t *first, std::uint32_t *last, int shift, int limit,
                                std::uint32_t *scratch);
    // The smallest packed colour among the pixels whose channel at the shift has the value; 0xffffffff if none.
    std::uint32_t (*firstWithValue)(const std::uint32_t *first, const std::uint32_t *last, int shift, int value);
    // Moves every pixel of the colour to the front, in no particular order; returns how many there are.
    std::size_t (*gather)(std::uint32_t *first, std::uint32_t *last, std::uint32_t color);
    Sums (*sums)(const std::uint32_t *first, const std::uint32_t *last);
};

const KernelSet &portableKernels();
// Null when the processor lacks the instructions.
const KernelSet *vectorKernels();

} // namespace Talvik::PixelCut
