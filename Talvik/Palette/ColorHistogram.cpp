/*
 * Turns a pixel list into two parallel lists, distinct colours and their counts, by sorting its
 * own copy so that equal colours form runs and then measuring each run.
 */
#include "Talvik/Palette/ColorHistogram.h"

#include "Talvik/Palette/RadixSort.h"

#include <algorithm>

namespace Talvik {

ColorHistogram::ColorHistogram(std::vector<std::int64_t> pixels)
{
    RadixSort::sortAscending(pixels);
    numberOfColors = countFrequencies(pixels);
}

int ColorHistogram::countFrequencies(const std::vector<std::int64_t> &sortedPixels)
{
    // front() below needs at least one element.
    if (sortedPixels.empty())
        return 0;
    // Sized once: growing step by step would copy large lists several times.
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < sortedPixels.size(); ++i)
        distinct += sortedPixels[i] != sortedPixels[i - 1];
    colors.reserve(distinct);
    colorCounts.reserve(distinct);
    colors.push_back(sortedPixels.front());
    colorCounts.push_back(1);
    // Index of the run being counted: sorted pixels 5, 5, 9 give colours 5, 9, counts 2, 1 and the
    // result 2.
    std::size_t current = 0;
    for (std::size_t i = 1; i < sortedPixels.size(); ++i) {
        if (sortedPixels[i] == sortedPixels[i - 1]) {
            ++colorCounts[current];
        } else {
            ++current;
            colors.push_back(sortedPixels[i]);
            colorCounts.push_back(1);
        }
    }
    return int(current + 1);
}

} // namespace Talvik
