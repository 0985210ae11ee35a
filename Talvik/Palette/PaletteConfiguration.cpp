/*
 * Turns a photo or a swatch list into the swatches and generator that a palette needs. A photo is
 * shrunk if necessary and then quantized, while ready-made swatches pass through unchanged; either
 * list is then handed to the generator.
 */
#include "Talvik/Palette/PaletteConfiguration.h"

#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/DefaultPaletteGenerator.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Talvik {

std::optional<PaletteConfiguration> PaletteConfiguration::fromImage(const std::optional<Platform::Image> &image)
{
    if (!image)
        return std::nullopt;
    PaletteConfiguration configuration;
    configuration.bitmap = image;
    return configuration;
}

PaletteConfiguration::PaletteConfiguration(PaletteSwatches newSwatches)
    : swatches(std::move(newSwatches))
{
    Q_ASSERT_X(!swatches->empty(), "PaletteConfiguration", "Swatches array must contain at least one swatch");
}

std::pair<PaletteSwatches, std::shared_ptr<PaletteGenerator>> PaletteConfiguration::generate() const
{
    PaletteSwatches result;
    // The bitmap wins when both fields are set.
    if (bitmap) {
        // Without a drawable copy there are no pixels, hence no swatches and a palette without targets.
        if (const auto scaled = scaleDown(*bitmap, resizeMaxDimension))
            result = ColorCutQuantizer::from(*scaled, maxColors).quantizedColors();
    } else if (swatches) {
        result = *swatches;
    }
    std::shared_ptr<PaletteGenerator> chosen = generator ? generator : std::make_shared<DefaultPaletteGenerator>();
    // The targets must be chosen before the pair is returned, because Palette only reads them.
    chosen->generate(result);
    return {std::move(result), std::move(chosen)};
}

std::optional<Platform::Image> PaletteConfiguration::scaleDown(const Platform::Image &image, double maxDimension)
{
    const QSizeF size = image.size();
    const double maxSide = std::max(size.width(), size.height());
    if (maxSide * image.scale() <= maxDimension)
        return image;
    // The ratio uses the unscaled side because the copy has scale 1: 100 by 50 at scale 3 is 300
    // pixels long, and ratio 1.92 gives 192 by 96.
    const double ratio = maxDimension / maxSide;
    const auto newWidth = std::llround(size.width() * ratio);
    const auto newHeight = std::llround(size.height() * ratio);
    // A 4000 by 10 image at scale 1 gets a short side of 0.48, which rounds to 0.
    if (newWidth <= 0 || newHeight <= 0)
        return std::nullopt;
    return image.drawnOpaque(QSize(int(newWidth), int(newHeight)));
}

} // namespace Talvik
