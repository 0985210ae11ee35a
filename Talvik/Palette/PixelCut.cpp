#include "Talvik/Palette/PixelCut.h"

#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/PixelCutKernels.h"
#include "Talvik/Palette/PriorityCollection.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Talvik::PixelCut {

namespace {

int channel(std::uint32_t color, int shift)
{
    return int(color >> shift) & 0xff;
}

// A box over the pixels [first, first + count) and their channel bounds.
struct Box {
    std::uint32_t *first = nullptr;
    std::size_t count = 0;
    Bounds bounds;

    std::int64_t length(int shift) const { return channel(bounds.max, shift) - channel(bounds.min, shift); }
    std::int64_t volume() const { return (length(16) + 1) * (length(8) + 1) * (length(0) + 1); }
    // Alpha is one of the four byte lanes: equal bounds mean every pixel has the same packed colour.
    bool canSplit() const { return bounds.min != bounds.max; }
};

// The longest channel as a shift, ties going to red before green before blue, and the limit below which a channel
// value falls into the lower box: under the middle for red and green, at or under it for blue.
std::pair<int, int> cut(const Box &box)
{
    const std::int64_t red = box.length(16);
    const std::int64_t green = box.length(8);
    const std::int64_t blue = box.length(0);
    const int shift = red >= green && red >= blue ? 16 : green >= blue ? 8 : 0;
    const int mid = (channel(box.bounds.min, shift) + channel(box.bounds.max, shift)) / 2;
    return {shift, shift == 0 ? mid + 1 : mid};
}

// Cuts a box in two as Vbox::splitBox does on distinct colours: the colours below the limit and the first colour at
// or above it in (channel value, packed value) order go to the lower box, unless only one colour is at or above
// it, in which case the lower box keeps just the first colour of the whole box.
Box split(Box &box, const KernelSet &kernels, std::uint32_t *scratch)
{
    const auto [shift, limit] = cut(box);
    std::uint32_t *first = box.first;
    std::uint32_t *last = first + box.count;
    const Partition partition = kernels.partition(first, last, shift, limit, scratch);
    Bounds lowerBounds;
    Gathered gathered;
    std::uint32_t *lowerEnd;
    if (partition.aboveBounds.min != partition.aboveBounds.max) {
        gathered = kernels.gather(partition.above, last, partition.firstAbove);
        lowerBounds = partition.below;
        lowerBounds.merge(partition.firstAbove);
        lowerEnd = partition.above + gathered.count;
    } else {
        // The smallest channel value below is the whole box's smallest.
        const std::uint32_t firstColor =
            kernels.firstWithValue(first, partition.above, shift, channel(partition.below.min, shift));
        gathered = kernels.gather(first, last, firstColor);
        lowerBounds = {firstColor, firstColor};
        lowerEnd = first + gathered.count;
    }
    Box upper{lowerEnd, std::size_t(last - lowerEnd), gathered.rest};
    box.count = std::size_t(lowerEnd - first);
    box.bounds = lowerBounds;
    return upper;
}

std::shared_ptr<PaletteSwatch> averageColor(const Box &box, const KernelSet &kernels)
{
    const Sums sums = kernels.sums(box.first, box.first + box.count);
    const auto total = std::int64_t(box.count);
    if (total <= 0)
        return nullptr;
    const auto mean = [total](std::uint64_t sum) { return std::llround(double(sum) / double(total)); };
    return PaletteSwatch::make(
        std::optional<RGBColor>(RGBColor(mean(sums.red), mean(sums.green), mean(sums.blue), 255)), total);
}

// Room for the surviving pixels and the partition's scratch, kept by each thread for the next image of palette
// size.
std::uint32_t *buffer(std::size_t count, std::unique_ptr<std::uint32_t[]> &owned)
{
    constexpr std::size_t retainedCount = 2 * 192 * 192 + 32;
    if (count > retainedCount) {
        owned = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        return owned.get();
    }
    thread_local std::unique_ptr<std::uint32_t[]> kept;
    if (!kept)
        kept = std::make_unique_for_overwrite<std::uint32_t[]>(retainedCount);
    return kept.get();
}

// Each distinct colour with its pixel count, ascending, when there are at most maxColors of them.
std::optional<std::vector<std::pair<std::uint32_t, std::int64_t>>> fewColors(const std::uint32_t *pixels,
                                                                             std::size_t count, int maxColors)
{
    std::vector<std::pair<std::uint32_t, std::int64_t>> colors;
    colors.reserve(std::size_t(maxColors) + 1);
    std::size_t last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t color = pixels[i];
        if (last < colors.size() && colors[last].first == color) {
            ++colors[last].second;
            continue;
        }
        last = 0;
        while (last < colors.size() && colors[last].first != color)
            ++last;
        if (last == colors.size()) {
            if (int(colors.size()) == maxColors)
                return std::nullopt;
            colors.emplace_back(color, 0);
        }
        ++colors[last].second;
    }
    std::sort(colors.begin(), colors.end());
    return colors;
}

} // namespace

namespace {

const KernelSet *kernelSet(Kernels kernels)
{
    switch (kernels) {
    case Kernels::automatic:
        if (const KernelSet *widest = avx512Kernels())
            return widest;
        if (const KernelSet *wide = avx2Kernels())
            return wide;
        return &portableKernels();
    case Kernels::portable:
        return &portableKernels();
    case Kernels::avx2:
        return avx2Kernels();
    case Kernels::avx512:
        return avx512Kernels();
    }
    return nullptr;
}

} // namespace

bool processorHas(Kernels kernels)
{
    return kernelSet(kernels) != nullptr;
}

PaletteSwatches quantize(const QImage &image, int maxColors, Kernels choice)
{
    const KernelSet *chosen = kernelSet(choice);
    const KernelSet &kernels = chosen ? *chosen : portableKernels();
    PaletteSwatches swatches;
    const std::size_t pixelCount = std::size_t(image.width()) * std::size_t(image.height());
    if (pixelCount == 0)
        return swatches;
    std::unique_ptr<std::uint32_t[]> owned;
    // Vector passes write up to 16 pixels past their last.
    std::uint32_t *pixels = buffer(2 * pixelCount + 32, owned);
    std::uint32_t *scratch = pixels + pixelCount + 16;

    std::size_t count = 0;
    Bounds bounds;
    // Lines without padding between them are one run.
    const bool contiguous = image.bytesPerLine() == qsizetype(image.width()) * 4;
    const int runs = contiguous ? 1 : image.height();
    const std::size_t runLength = contiguous ? pixelCount : std::size_t(image.width());
    for (int y = 0; y < runs; ++y) {
        const auto *line = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
        count += kernels.keepUnignored(line, line + runLength, pixels + count, bounds);
    }

    if (auto colors = fewColors(pixels, count, std::max(maxColors, 0))) {
        // Each colour is its own swatch and keeps its alpha.
        for (const auto &[color, population] : *colors) {
            if (auto swatch = PaletteSwatch::make(std::optional<QColor>(HexColor::toUIColor(color)), population))
                swatches.push_back(std::move(swatch));
        }
        return swatches;
    }

    PriorityCollection<Box> boxes(
        PriorityCollection<Box>::Order([](const Box &a, const Box &b) { return a.volume() < b.volume(); }));
    boxes.push(Box{pixels, count, bounds});
    while (std::int64_t(boxes.count()) < maxColors) {
        std::optional<Box> box = boxes.pop();
        // A box of one colour ends the cutting, and its colour joins no swatch.
        if (!box || !box->canSplit())
            break;
        boxes.push(split(*box, kernels, scratch));
        boxes.push(*box);
    }
    for (const Box &box : boxes) {
        auto swatch = averageColor(box, kernels);
        if (!ColorCutQuantizer::shouldIgnore(swatch))
            swatches.push_back(std::move(swatch));
    }
    return swatches;
}

} // namespace Talvik::PixelCut
