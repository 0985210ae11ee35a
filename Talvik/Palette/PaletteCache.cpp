#include "Talvik/Palette/PaletteCache.h"

#include "Talvik/Palette/Palette.h"

namespace Talvik {

PaletteMemoryCache &PaletteCache::shared()
{
    // Palette workers may still store into it while the program ends, so it is never destroyed.
    static auto *const cache = new PaletteMemoryCache(QString::fromLatin1(typeName));
    return *cache;
}

} // namespace Talvik
