#pragma once

// Swatches written out for readable comparisons in the palette's tests.

#include "Talvik/Palette/PaletteSwatch.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A swatch as (red, green, blue, alpha, population).
struct SwatchValues {
    std::int64_t red, green, blue, alpha, population;
    bool operator==(const SwatchValues &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const SwatchValues &s)
    {
        return out << "(" << s.red << ", " << s.green << ", " << s.blue << ", " << s.alpha << " x" << s.population
                   << ")";
    }
};

inline std::vector<SwatchValues> values(const Talvik::PaletteSwatches &swatches)
{
    std::vector<SwatchValues> result;
    for (const auto &s : swatches)
        result.push_back({s->rgb.red, s->rgb.green, s->rgb.blue, s->rgb.alpha, s->population});
    return result;
}

// A swatch as "r,g,b xpopulation", or "-" when absent.
inline std::string describe(const std::shared_ptr<Talvik::PaletteSwatch> &s)
{
    if (!s)
        return "-";
    return std::to_string(s->rgb.red) + "," + std::to_string(s->rgb.green) + "," + std::to_string(s->rgb.blue) + " x"
           + std::to_string(s->population);
}
