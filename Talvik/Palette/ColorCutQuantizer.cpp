#include "Talvik/Palette/ColorCutQuantizer.h"

#include "Platform/Media/Image.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/IgnoredColors.h"
#include "Talvik/Palette/ImageExt.h"
#include "Talvik/Palette/PixelCut.h"
#include "Talvik/Palette/PriorityCollection.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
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

} // namespace

// Vbox

Vbox::Vbox(ColorCutQuantizer &quantizer, int lowerIndex, int upperIndex)
    : quantizer(quantizer)
    , lower(lowerIndex)
    , upper(upperIndex)
{
    Q_ASSERT_X(
        lowerIndex <= upperIndex, "Vbox",
        qPrintable(QStringLiteral("lowerIndex (%1) can’t be > upperIndex (%2)").arg(lowerIndex).arg(upperIndex)));
    fitBox();
}

void Vbox::fitBox()
{
    // Locals: the bounds would otherwise be re-read on every colour, as they might share memory with it.
    std::int64_t loR = 255, loG = 255, loB = 255, hiR = 0, hiG = 0, hiB = 0;
    const ColorCutQuantizer::Entry *entries = quantizer.entries.data();
    for (int i = lower; i <= upper; ++i) {
        const std::int64_t color = entries[i].color;
        const std::int64_t r = HexColor::red(color);
        const std::int64_t g = HexColor::green(color);
        const std::int64_t b = HexColor::blue(color);
        loR = std::min(loR, r);
        hiR = std::max(hiR, r);
        loG = std::min(loG, g);
        hiG = std::max(hiG, g);
        loB = std::min(loB, b);
        hiB = std::max(hiB, b);
    }
    minRed = loR;
    maxRed = hiR;
    minGreen = loG;
    maxGreen = hiG;
    minBlue = loB;
    maxBlue = hiB;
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

int Vbox::findSplitPoint()
{
    // Sorting by packed value and then stably by the channel orders the colours by (channel value, packed value);
    // in that order the cut falls after every colour below the middle (at or below it for blue) and the first colour of the rest, or
    // after the very first colour when only the last one is left over. Only which colours end up on either side
    // decides anything later (bounds, means and later cuts work on sets), so the range is partitioned in one pass
    // instead of sorted.
    const std::int64_t longest = longestColorDimension();
    const Component component = componentFromRaw(longest);
    const std::int64_t mid = midPoint(longest);
    const int shift = component == Component::red ? 16 : component == Component::green ? 8 : 0;
    // A channel value v lies below the cut when v < limit. None, which never occurs, has value 0 everywhere and
    // puts nothing below.
    const std::int64_t mask = component == Component::none ? 0 : 0xff;
    const std::int64_t limit = component == Component::blue ? mid + 1 : component == Component::none ? 0 : mid;
    using Entry = ColorCutQuantizer::Entry;
    const auto value = [shift, mask](const Entry &e) { return (e.color >> shift) & mask; };
    const auto precedes = [&value](const Entry &a, const Entry &b) {
        const std::int64_t va = value(a);
        const std::int64_t vb = value(b);
        return va < vb || (va == vb && a.color < b.color);
    };

    auto &entries = quantizer.entries;
    Entry *first = entries.data() + lower;
    Entry *last = entries.data() + upper + 1;
    const std::size_t n = std::size_t(last - first);
    Entry *split = std::partition(first, last, [&](const Entry &e) { return value(e) < limit; });
    const std::size_t belowCount = std::size_t(split - first);

    if (belowCount + 2 <= n) {
        // The first colour at or above the middle closes the lower box.
        std::iter_swap(split, std::min_element(split, last, precedes));
        return lower + int(belowCount);
    }
    // Only the last colour is above: nothing matches and the lower box keeps just the first colour.
    std::iter_swap(first, std::min_element(first, last, precedes));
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
}

ColorCutQuantizer ColorCutQuantizer::from(const Platform::Image &image, int maxColors)
{
    // The cut on the pixels themselves gives the same swatches without sorting them into a histogram first; it
    // counts up to maxColors + 1 colours one by one, which suits the palette's few.
    if (maxColors > 64)
        return ColorCutQuantizer(ColorHistogram(ImageExt::pixels(image)), maxColors);
    ColorCutQuantizer quantizer;
    quantizer.quantized = PixelCut::quantize(image.premultipliedBitmap(), maxColors);
    return quantizer;
}

std::vector<std::int64_t> ColorCutQuantizer::colors() const
{
    std::vector<std::int64_t> result;
    result.reserve(entries.size());
    for (const auto &entry : entries)
        result.push_back(entry.color);
    return result;
}

bool IgnoredColors::onBound(std::uint32_t color)
{
    return HexColor::toHSL(color).shouldIgnore();
}

bool ColorCutQuantizer::shouldIgnore(std::int64_t color)
{
    // Only the channel bytes take part.
    return IgnoredColors::isIgnored(std::uint32_t(color));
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
