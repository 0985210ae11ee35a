#pragma once

#include "Core/Module/Cache/Cacheable.h"

namespace Talvik {

class Palette;

// Palettes in memory by key, bounded so that a long contacts list cannot grow it without end.
using PaletteMemoryCache = MemoryCache<Palette>;

// The palettes made so far, by "palette_" + media key + "_" + rendition name.
struct PaletteCache : MemoryCacheable<PaletteCache, Palette> {
    static constexpr const char *typeName = "PaletteCache";
    static PaletteMemoryCache &shared();
};

} // namespace Talvik
