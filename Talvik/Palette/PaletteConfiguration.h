#pragma once

#include "Platform/Media/Image.h"
#include "Talvik/Palette/PaletteSwatch.h"

#include <memory>
#include <optional>
#include <utility>

namespace Talvik {

class PaletteGenerator;

// What a palette is made from: a photo, or ready-made swatches.
class PaletteConfiguration {
public:
    // Absent without an image.
    static std::optional<PaletteConfiguration> fromImage(const std::optional<Platform::Image> &image);
    // The list must not be empty.
    explicit PaletteConfiguration(PaletteSwatches swatches);

    std::optional<Platform::Image> bitmap;
    std::optional<PaletteSwatches> swatches;

    // The swatches (the photo's, quantized to at most 16) and a generator that has chosen its targets from them.
    std::pair<PaletteSwatches, std::shared_ptr<PaletteGenerator>> generate() const;

    // The image itself when its longer side is at most maxDimension pixels; otherwise an opaque copy at scale 1
    // whose longer side is maxDimension pixels, the sides rounded half away from zero. Absent when the shorter side
    // rounds to nothing or the copy cannot be drawn.
    static std::optional<Platform::Image> scaleDown(const Platform::Image &image, double maxDimension);

    static constexpr int maxColors = 16;

private:
    PaletteConfiguration() = default;

    double resizeMaxDimension = 192;
    std::shared_ptr<PaletteGenerator> generator;
};

} // namespace Talvik
