#pragma once

#include "Talvik/Palette/PaletteSwatch.h"

#include <memory>

namespace Talvik {

// Picks the six named swatches of a palette from a list of swatches.
class PaletteGenerator {
public:
    virtual ~PaletteGenerator() = default;

    virtual std::shared_ptr<PaletteSwatch> vibrantSwatch() const = 0;
    virtual std::shared_ptr<PaletteSwatch> lightVibrantSwatch() const = 0;
    virtual std::shared_ptr<PaletteSwatch> darkVibrantSwatch() const = 0;
    virtual std::shared_ptr<PaletteSwatch> mutedSwatch() const = 0;
    virtual std::shared_ptr<PaletteSwatch> lightMutedSwatch() const = 0;
    virtual std::shared_ptr<PaletteSwatch> darkMutedSwatch() const = 0;

    virtual void generate(const PaletteSwatches &swatches) = 0;
};

} // namespace Talvik
