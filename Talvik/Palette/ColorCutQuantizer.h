#pragma once

#include "Talvik/Palette/PaletteSwatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class Image;
}

namespace Talvik {

struct ColorHistogram;
class ColorCutQuantizer;
class Vbox;
template <typename T>
class PriorityCollection;
using VboxCollection = PriorityCollection<std::shared_ptr<Vbox>>;

// A colour channel; the longest side of a box travels as the raw value.
enum class Component : std::int64_t { red = -3, green = -2, blue = -1, none = 0 };

// A box over the contiguous index range [lowerIndex, upperIndex] of its quantizer's colours, with the exact channel
// bounds of those colours.
class Vbox {
public:
    // Fits itself before returning.
    Vbox(ColorCutQuantizer &quantizer, int lowerIndex, int upperIndex);

    int lowerIndex() const { return lower; }
    int upperIndex() const { return upper; }
    std::int64_t minRed = 0, maxRed = 0, minGreen = 0, maxGreen = 0, minBlue = 0, maxBlue = 0;

    std::int64_t volume() const { return (maxRed - minRed + 1) * (maxGreen - minGreen + 1) * (maxBlue - minBlue + 1); }
    int colorCount() const { return upper - lower + 1; }
    bool canSplit() const { return colorCount() > 1; }

    void fitBox();
    // Cuts this box at its split point; this box keeps the lower part and the new upper part is returned.
    std::shared_ptr<Vbox> splitBox();
    int findSplitPoint();
    std::int64_t longestColorDimension() const;
    std::int64_t midPoint(std::int64_t component) const;
    std::shared_ptr<PaletteSwatch> averageColor() const;

    friend bool operator<(const Vbox &a, const Vbox &b) { return a.volume() < b.volume(); }
    friend bool operator<=(const Vbox &a, const Vbox &b) { return a.volume() <= b.volume(); }

private:
    ColorCutQuantizer &quantizer;
    int lower;
    int upper;
};

// Median cut: reduces the colours of a histogram to at most maxColors swatches, leaving out colours near white,
// near black and near the red I-line of skin tones.
class ColorCutQuantizer {
public:
    ColorCutQuantizer(const ColorHistogram &colorHistogram, int maxColors);
    // The same swatches as from the histogram of the image's pixels; for the palette's few colours they are cut
    // straight from the pixels (PixelCut), and such a quantizer keeps no colours().
    static ColorCutQuantizer from(const Platform::Image &image, int maxColors);

    // Largest box first on the box path; ascending packed order when every colour became its own swatch.
    const PaletteSwatches &quantizedColors() const { return quantized; }

    // The surviving colours; a split re-orders them inside the box's range so that each box holds its own.
    std::vector<std::int64_t> colors() const;

    static bool shouldIgnore(std::int64_t color);
    static bool shouldIgnore(const std::shared_ptr<PaletteSwatch> &swatch);

private:
    friend class Vbox;

    // A surviving colour and its pixel count; the two travel together when a box re-orders its range.
    struct Entry {
        std::int64_t color;
        std::int64_t population;
    };

    ColorCutQuantizer() = default;

    PaletteSwatches quantizePixels(int maxColorIndex, int maxColors);
    static void splitBoxes(VboxCollection &collection, int maxSize);
    static PaletteSwatches generateAverageColors(const VboxCollection &vboxes);

    std::vector<Entry> entries;
    std::vector<Entry> scratch;
    PaletteSwatches quantized;
};

} // namespace Talvik
