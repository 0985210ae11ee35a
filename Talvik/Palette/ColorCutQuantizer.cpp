#include "Talvik/Palette/ColorCutQuantizer.h"

#include "Platform/Media/Image.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/ImageExt.h"
#include "Talvik/Palette/PriorityCollection.h"
#include "Talvik/Palette/RadixSort.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

Component componentFromRaw(std::int64_t raw)
{
    switch (raw) {
    case std::int64_t(Component::red):
        return Component::red;
    case std::int64_t(Component::green):
        return Component::green;
    case std::int64_t(Component::blue):
        return Component::blue;
    default:
        return Component::none;
    }
}

std::int64_t channelValue(std::int64_t color, Component component)
{
    switch (component) {
    case Component::red:
        return HexColor::red(color);
    case Component::green:
        return HexColor::green(color);
    case Component::blue:
        return HexColor::blue(color);
    case Component::none:
        break;
    }
    return 0;
}

// Ranges this short sort faster by comparison than by radix passes.
constexpr int radixThreshold = 96;

} // namespace

// Vbox

Vbox::Vbox(ColorCutQuantizer &quantizer, int lowerIndex, int upperIndex)
    : quantizer(quantizer), lower(lowerIndex), upper(upperIndex)
{
    Q_ASSERT_X(lowerIndex <= upperIndex, "Vbox",
               qPrintable(QStringLiteral("lowerIndex (%1) can’t be > upperIndex (%2)").arg(lowerIndex).arg(upperIndex)));
    fitBox();
}

void Vbox::fitBox()
{
    minRed = minGreen = minBlue = 255;
    maxRed = maxGreen = maxBlue = 0;
    const auto &entries = quantizer.entries;
    for (int i = lower; i <= upper; ++i) {
        const std::int64_t color = entries[std::size_t(i)].color;
        const std::int64_t r = HexColor::red(color);
        const std::int64_t g = HexColor::green(color);
        const std::int64_t b = HexColor::blue(color);
        minRed = std::min(minRed, r);
        maxRed = std::max(maxRed, r);
        minGreen = std::min(minGreen, g);
        maxGreen = std::max(maxGreen, g);
        minBlue = std::min(minBlue, b);
        maxBlue = std::max(maxBlue, b);
    }
}

std::shared_ptr<Vbox> Vbox::splitBox()
{
    Q_ASSERT_X(canSplit(), "Vbox::splitBox", "Can not split a box with only 1 color");
    if (!canSplit())
        return nullptr;
    const int splitPoint = findSplitPoint();
    Q_ASSERT_X(splitPoint + 1 <= upper, "Vbox::splitBox",
               qPrintable(QStringLiteral("splitPoint (%1) can’t be > upperIndex (%2), lowerIndex: %3")
                              .arg(splitPoint + 1)
                              .arg(upper)
                              .arg(lower)));
    auto newBox = std::make_shared<Vbox>(quantizer, splitPoint + 1, upper);
    upper = splitPoint;
    fitBox();
    return newBox;
}

void Vbox::sortByChannel(Component component)
{
    // Ordering by packed value and then, stably, by the channel is ordering by the pair (channel, packed value).
    auto &entries = quantizer.entries;
    using Entry = ColorCutQuantizer::Entry;
    Entry *first = entries.data() + lower;
    Entry *last = entries.data() + upper + 1;
    if (!quantizer.colorsFit32Bits) {
        std::sort(first, last, [](const Entry &a, const Entry &b) { return a.color < b.color; });
        std::stable_sort(first, last, [component](const Entry &a, const Entry &b) {
            return channelValue(a.color, component) < channelValue(b.color, component);
        });
        return;
    }
    const auto key = [component](const Entry &e) {
        return (std::uint64_t(channelValue(e.color, component)) << 32) | std::uint64_t(e.color);
    };
    if (last - first < radixThreshold) {
        std::sort(first, last, [&key](const Entry &a, const Entry &b) { return key(a) < key(b); });
        return;
    }
    RadixSort::sortBy(first, last, key, 5, quantizer.scratch);
}

int Vbox::findSplitPoint()
{
    const std::int64_t longest = longestColorDimension();
    const Component component = componentFromRaw(longest);
    sortByChannel(component);
    const std::int64_t mid = midPoint(longest);
    const auto &entries = quantizer.entries;
    for (int i = lower; i < upper; ++i) {
        const std::int64_t value = channelValue(entries[std::size_t(i)].color, component);
        switch (component) {
        case Component::red:
        case Component::green:
            if (value >= mid)
                return i;
            break;
        case Component::blue:
            if (value > mid)
                return i;
            break;
        case Component::none:
            break;
        }
    }
    return lower;
}

std::int64_t Vbox::longestColorDimension() const
{
    const std::int64_t red = maxRed - minRed;
    const std::int64_t green = maxGreen - minGreen;
    const std::int64_t blue = maxBlue - minBlue;
    if (red >= green && red >= blue)
        return std::int64_t(Component::red);
    if (green >= red && green >= blue)
        return std::int64_t(Component::green);
    return std::int64_t(Component::blue);
}

std::int64_t Vbox::midPoint(std::int64_t component) const
{
    switch (componentFromRaw(component)) {
    case Component::green:
        return (minGreen + maxGreen) / 2;
    case Component::blue:
        return (minBlue + maxBlue) / 2;
    case Component::red:
    case Component::none:
        break;
    }
    return (minRed + maxRed) / 2;
}

std::shared_ptr<PaletteSwatch> Vbox::averageColor() const
{
    std::int64_t redSum = 0, greenSum = 0, blueSum = 0, total = 0;
    const auto &entries = quantizer.entries;
    for (int i = lower; i <= upper; ++i) {
        const auto &[color, population] = entries[std::size_t(i)];
        redSum += HexColor::red(color) * population;
        greenSum += HexColor::green(color) * population;
        blueSum += HexColor::blue(color) * population;
        total += population;
    }
    if (total <= 0)
        return nullptr;
    const auto mean = [total](std::int64_t sum) { return std::llround(double(sum) / double(total)); };
    return PaletteSwatch::make(std::optional<RGBColor>(RGBColor(mean(redSum), mean(greenSum), mean(blueSum), 255)),
                               total);
}

// ColorCutQuantizer

ColorCutQuantizer::ColorCutQuantizer(const ColorHistogram &colorHistogram, int maxColors)
{
    entries.reserve(std::size_t(colorHistogram.numberOfColors));
    for (int i = 0; i < colorHistogram.numberOfColors; ++i) {
        const std::int64_t color = colorHistogram.colors[std::size_t(i)];
        if (shouldIgnore(color))
            continue;
        entries.push_back({color, colorHistogram.colorCounts[std::size_t(i)]});
        colorsFit32Bits = colorsFit32Bits && color >= 0 && color <= 0xffffffffLL;
    }
    const int n = int(entries.size());
    if (maxColors < n) {
        quantized = quantizePixels(n - 1, maxColors);
    } else {
        // Few enough colours: each is its own swatch and keeps its own alpha.
        for (const auto &[color, population] : entries) {
            if (auto swatch = PaletteSwatch::make(std::optional<QColor>(HexColor::toUIColor(color)), population))
                quantized.push_back(std::move(swatch));
        }
    }
    scratch = {};
}

ColorCutQuantizer ColorCutQuantizer::from(const Platform::Image &image, int maxColors)
{
    return ColorCutQuantizer(ColorHistogram(ImageExt::pixels(image)), maxColors);
}

std::vector<std::int64_t> ColorCutQuantizer::colors() const
{
    std::vector<std::int64_t> result;
    result.reserve(entries.size());
    for (const auto &entry : entries)
        result.push_back(entry.color);
    return result;
}

bool ColorCutQuantizer::shouldIgnore(std::int64_t color)
{
    return HexColor::toHSL(color).shouldIgnore();
}

bool ColorCutQuantizer::shouldIgnore(const std::shared_ptr<PaletteSwatch> &swatch)
{
    return !swatch || swatch->hsl().shouldIgnore();
}

PaletteSwatches ColorCutQuantizer::quantizePixels(int maxColorIndex, int maxColors)
{
    VboxCollection boxes(
        VboxCollection::Order([](const std::shared_ptr<Vbox> &a, const std::shared_ptr<Vbox> &b) { return *a < *b; }));
    boxes.push(std::make_shared<Vbox>(*this, 0, maxColorIndex));
    splitBoxes(boxes, maxColors);
    return generateAverageColors(boxes);
}

void ColorCutQuantizer::splitBoxes(VboxCollection &collection, int maxSize)
{
    while (std::int64_t(collection.count()) < maxSize) {
        std::optional<std::shared_ptr<Vbox>> box = collection.pop();
        if (!box)
            return;
        // Every box left spans one RGB value; the popped one is not put back and its colour joins no swatch.
        if (!(*box)->canSplit())
            return;
        collection.push((*box)->splitBox());
        collection.push(*box);
    }
}

PaletteSwatches ColorCutQuantizer::generateAverageColors(const VboxCollection &vboxes)
{
    PaletteSwatches swatches;
    for (const auto &box : vboxes) {
        auto swatch = box->averageColor();
        if (!shouldIgnore(swatch))
            swatches.push_back(std::move(swatch));
    }
    return swatches;
}

} // namespace Talvik
