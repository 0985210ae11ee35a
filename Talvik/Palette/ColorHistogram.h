#pragma once

#include <cstdint>
#include <vector>

namespace Talvik {

// Every distinct packed colour of a pixel list, ascending, with the number of pixels of each.
struct ColorHistogram {
    std::vector<std::int64_t> colors;
    std::vector<std::int64_t> colorCounts;
    int numberOfColors = 0;

    ColorHistogram() = default;
    explicit ColorHistogram(std::vector<std::int64_t> pixels);

private:
    int countFrequencies(const std::vector<std::int64_t> &sortedPixels);
};

} // namespace Talvik
